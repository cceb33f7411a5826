// What one soak run does, all from its seed: the program and machine it runs
// on, and an endless stream of input events.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "machine.h"
#include "scenario.h"

namespace soak {

// splitmix64: the same numbers from a seed on every platform.
class Random {
public:
    explicit Random(uint64_t seed) : state_(seed) {}
    uint64_t next();
    uint32_t below(uint32_t n) { return uint32_t(next() % n); }
    int between(int lo, int hi) { return lo + int(below(uint32_t(hi - lo + 1))); }  // inclusive
    bool chance(uint32_t percent) { return below(100) < percent; }

private:
    uint64_t state_;
};

enum class Fault : uint8_t { None, Printer, Disk, Create };

struct Setup {
    uint64_t seed = 0;
    int day = 1;                    // the shipped DAYnn.EXE, or the day named in a hand-made image
    std::vector<uint8_t> document;  // not empty: a hand-made Document instead of the shipped one
    sim::Adapter adapter = sim::Adapter::Vga;
    std::string tail;               // "", " /s", " /c" or " /p"
    bool mouse = true;
    Fault fault = Fault::None;
    uint32_t faultBytes = 0;        // printer or disk: bytes that go through before the failure
    uint8_t cursorStart = 6, cursorEnd = 7;  // the shape the BIOS reports at start

    bool colour() const { return adapter == sim::Adapter::Vga || adapter == sim::Adapter::Cga; }
    bool direct() const { return tail != " /s" && tail != " /p"; }
    bool pause() const { return tail == " /p"; }
    sim::Config config() const;     // without the directory
    std::string describe() const;
};

Setup pickSetup(uint64_t seed);

// An event is a scenario step that gives input (never a checkpoint).
using Event = e2e::Step;
std::string describe(const Event& e);

// Gestures of events: paging keys and mouse actions, page numbers typed
// after a digit, find texts after F, answers after Alt-F and Alt-H, the help
// box and its ESC, and a share of keys the viewer does not know. ESC, the
// right button and Ctrl-C, which may end the run, come rarely.
class EventStream {
public:
    EventStream(uint64_t seed, std::vector<std::string> records);
    Event next();

private:
    void plan();
    void push(Event e) { queue_.push_back(e); }
    void key(int c) { push(e2e::key(uint8_t(c))); }
    void ext(int scan) { push(e2e::extended(uint8_t(scan))); }
    void pagingKey();
    void mouseAction();
    void noise();
    void dropped(int lowest, int highest);
    void closeEntry(int typed, int room);
    void pageEntry();
    void findEntry();
    void answer(bool textCopy);

    Random random_;
    std::vector<std::string> records_;
    std::deque<Event> queue_;
};

}  // namespace soak
