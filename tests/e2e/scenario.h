// End-to-end scenarios: one script of input run on the real .EXE under dosrun
// and on the host build, with the state of the PC captured at checkpoints.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "machine.h"
#include "runner.h"

namespace e2e {

// Scan codes of the extended keys the viewer knows.
namespace scan {
constexpr uint8_t F1 = 0x3B, F2 = 0x3C, F3 = 0x3D, F7 = 0x41, F8 = 0x42;
constexpr uint8_t Home = 0x47, Up = 0x48, PgUp = 0x49, End = 0x4F, Down = 0x50, PgDn = 0x51;
constexpr uint8_t AltF = 0x21, AltH = 0x23;
}  // namespace scan
constexpr uint8_t kEsc = 0x1B, kEnter = 0x0D, kBackspace = 0x08;

// One step of a script. Every step but a checkpoint gives the program its
// input and runs it until it waits for more or ends.
struct Step {
    enum class Kind { Key, Extended, Click, Press, Release, Move, Check } kind;
    int a = 0, b = 0;  // key or scan code; button; motion dx, dy
    std::string name;  // of a checkpoint
    bool run = true;   // false: the next step's input arrives before the program runs
};
Step key(uint8_t c);
Step extended(uint8_t scanCode);
Step click(int button);  // 0 left, 1 right
Step press(int button);
Step release(int button);
Step move(int dx, int dy);
Step checkpoint(std::string name);
Step withoutRun(Step step);  // given together with the next step's input
std::vector<Step> type(const std::string& text);  // one key step per character
void give(sim::Machine& machine, const Step& step);  // a step's input (none for a checkpoint)

struct Scenario {
    int day = 6;                    // the shipped DAYnn.EXE, or the day of a hand-made program
    std::vector<uint8_t> document;  // not empty: a hand-made Document (LineRecords end to end)
    sim::Config config;             // command tail, adapter, mouse, faults; each run gets its own directory
    std::map<std::string, std::string> existingFiles;  // in that directory before the run
    std::vector<Step> steps;

    Scenario& then(const Step& step) { steps.push_back(step); return *this; }
    Scenario& then(const std::vector<Step>& more) { steps.insert(steps.end(), more.begin(), more.end()); return *this; }
};

// The PC as one build left it at a checkpoint.
struct Checkpoint {
    std::string name;
    std::vector<std::string> text;   // 25 rows of 80 character bytes
    std::vector<std::string> attrs;  // 25 rows of 80 attribute bytes
    int cursorRow = 0, cursorCol = 0;
    bool cursorVisible = false;
    int border = -1, modeControl = -1;  // -1: never set
    std::string stdoutBytes, printer;
    uint64_t retraceWaits = 0;  // reads of port 3DAh that found the retrace
    uint32_t bells = 0;
    std::map<std::string, std::string> files;  // made in the run's directory, by name
    std::optional<uint8_t> exitCode;
    sim::Stop stop = sim::Stop::Waiting;
    std::string detail;
    uint64_t instructions = 0;  // since the start; dosrun only (0 on the host build)
};

// The seed of the scenarios' second run of the real .EXE, on services that
// keep only what their interfaces promise (dosrun --dirty-registers).
constexpr uint64_t kDirtySeed = 0x5EED;

// The checkpoints of each run: those of the script, then "end".
struct Outcome {
    std::vector<Checkpoint> dos, dirty, host;  // dirty: the .EXE under dirty registers
};

// Runs the scenario on both builds, the real .EXE twice: plain and with dirty
// registers. A fault, a spent budget or an input step after the program ended
// is reported as a test failure.
Outcome runScenario(const Scenario& scenario);

// Expects both runs of the real .EXE to agree with the host build at every
// checkpoint, field by field (instruction counts aside).
void expectSameRuns(const Outcome& outcome);

// An 80-column row: text padded with blanks (or with fill: a page drawn
// into text memory stands on a clear of 00h characters).
std::string row(const std::string& text, char fill = ' ');
// An 80-column attribute row of one attribute.
std::string attrRow(uint8_t attr);

// A program for both builds: DAYnn.EXE, and the host build's day data (the
// 39-byte ImageHeader, then the Document).
struct Program {
    std::vector<uint8_t> exe, hostDay;
};
// The shipped day's, or, with a hand-made document, one built by mkday.
Program programOf(int day, const std::vector<uint8_t>& document);

// The bytes of the shipped DAYnn.EXE and of the viewer image.
std::vector<uint8_t> shippedExe(int day);
std::vector<uint8_t> viewerImage();
// A document's records (text bytes only), in order.
std::vector<std::string> records(const std::vector<uint8_t>& document);
// The shipped day's Document.
std::vector<uint8_t> shippedDocument(int day);
// A record with each TAB as 8 blanks.
std::string expandTabs(const std::string& record);
// What Alt-F writes: every record with its TABs expanded, then CR LF.
std::string textCopy(const std::vector<uint8_t>& document);

}  // namespace e2e

namespace sim {
void PrintTo(Stop stop, std::ostream* os);  // for gtest messages
}
