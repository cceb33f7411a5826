// What each event must do besides what the screen shows, worked out from the
// records, the run's setup and the event alone: where the view lands after a
// paging key (or a mouse action that stands for one) and after a page jump,
// what Alt-H and Alt-F answered with yes write, and how many retrace waits the
// pages drawn take.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "plan.h"
#include "screens.h"

namespace soak {

class Effects {
public:
    Effects(const Setup& setup, const Look& look);

    // An event given to the program.
    void given(const Event& e);
    // After the program went on to wait for input again, with the screen's
    // verdict and the top line: what is wrong, or an empty string.
    std::string waiting(const sim::Machine& m, const Verdict& v, size_t top);
    // After the program ended, the end as checkEnd names it.
    std::string ended(const sim::Machine& m, const std::string& how);

    // Retrace waits of the page drawn from `top`: under /c one for the page
    // clear and one before each cell of a byte that is neither a TAB nor a
    // toggle code; none otherwise.
    uint64_t pageWaits(size_t top) const;

private:
    enum class Run : uint8_t { GoesOn, Ends, Either };
    // What the event given must do, from what the screen showed before it.
    struct Effect {
        Run run = Run::GoesOn;
        std::optional<size_t> top;  // the top line after it
        int pages = -1;             // pages drawn: 0, 1, or -1 for either
        bool prints = false, copies = false;  // a yes to the printer or the text-copy question
        bool unsure = false;        // mouse input held back by a prompt may act as well
    };
    Effect effectOf(const Event& e) const;
    Effect onPage(uint16_t code) const;
    Effect inPagePrompt(uint8_t c) const;
    std::optional<size_t> pagingTarget(uint16_t code) const;
    size_t clampTop(long candidate) const;
    std::string check(const sim::Machine& m, const Verdict& v, size_t top);
    std::string retrace(const Effect& f, const Verdict& v, uint64_t waits, size_t top) const;
    std::string streams(const sim::Machine& m, const Effect& f);
    std::string textFile() const;
    std::string what() const;  // the event and where it was given

    const Setup setup_;
    const Look look_;
    const std::string copy_;      // what Alt-H and Alt-F write
    const std::string fileName_;  // what Alt-F creates
    // The state before the event, as the last check left it.
    bool started_ = false;
    std::optional<Event> event_;
    Shown shown_ = Shown::Page;
    bool textCopyAsked_ = false;
    size_t top_ = 0;
    std::string typed_;  // page-prompt digits
    bool mouseHeld_ = false;  // mouse input given while a prompt waited, not read yet
    uint64_t waits_ = 0;
    std::string printer_;
    std::map<std::string, std::string> files_;
};

}  // namespace soak
