#include "effects.h"

#include <algorithm>

#include "scenario.h"
#include "views.h"

namespace soak {

namespace {

constexpr uint8_t kTab = 0x09, kEnter = 0x0D, kCtrlC = 0x03;
constexpr size_t kPageLines = 24;
constexpr int kPageDigitsColumn = 51;  // where the page prompt echoes its first digit

using Kind = Event::Kind;

// The code the main poll makes of an event: an ordinary key 07xxh, an
// extended key 00xxh, a mouse action the code of the key it stands for; none
// for a release, for motion of 10 counts or less, or without a mouse driver.
std::optional<uint16_t> polledCode(const Event& e, bool mouse) {
    switch (e.kind) {
    case Kind::Key: return uint16_t(0x0700 | e.a);
    case Kind::Extended: return uint16_t(e.a);
    case Kind::Click:
    case Kind::Press:
        if (!mouse) return std::nullopt;
        if (e.a == 1) return uint16_t(0x001B);
        return uint16_t(e.kind == Kind::Click ? 0x0051 : 0x0048);  // released when polled, or still down
    case Kind::Move:
        if (!mouse || (e.b >= -10 && e.b <= 10)) return std::nullopt;
        return uint16_t(e.b > 0 ? 0x0050 : 0x0048);
    default: return std::nullopt;
    }
}

bool endsRun(uint16_t code) { return (code & 0xFF) == 0x1B; }
bool isYes(uint16_t code) { return code == 0x0759 || code == 0x0779; }

// How many bytes two streams share from their start.
size_t shared(const std::string& a, const std::string& b) {
    return size_t(std::mismatch(a.begin(), a.begin() + long(std::min(a.size(), b.size())), b.begin()).first - a.begin());
}

std::string differ(const std::string& what, const std::string& got, const std::string& expected) {
    return what + " holds " + std::to_string(got.size()) + " bytes, not " + std::to_string(expected.size()) +
           " (they part at byte " + std::to_string(shared(got, expected)) + ")";
}

using Files = std::map<std::string, std::string>;
std::string differ(const Files& got, const Files& expected) {
    for (const auto& [name, content] : expected) {
        auto it = got.find(name);
        if (it == got.end()) return name + " was not written";
        if (it->second != content) return differ(name, it->second, content);
    }
    return got.size() == expected.size() ? "" : "files were written that no text copy makes";
}

}  // namespace

Effects::Effects(const Setup& setup, const Look& look)
    : setup_(setup), look_(look), copy_(e2e::textCopy(e2e::documentOf(look.records))),
      fileName_(look.header.storedFileName, sizeof look.header.storedFileName) {}

uint64_t Effects::pageWaits(size_t top) const {
    if (setup_.tail != " /c") return 0;
    const ImageHeader& h = look_.header;
    uint64_t waits = 1;
    for (size_t line = top; line < std::min(top + kPageLines, look_.records.size()); ++line)
        for (char byte : look_.records[line]) {
            uint8_t b = uint8_t(byte);
            waits += b != kTab && b != h.toggleCodeA && b != h.toggleCodeB && b != h.toggleCodeC;
        }
    return waits;
}

// A candidate top line at or past the end keeps the view; one below 0 gives 0.
size_t Effects::clampTop(long candidate) const {
    if (candidate >= long(look_.records.size())) return top_;
    return candidate < 0 ? 0 : size_t(candidate);
}

std::optional<size_t> Effects::pagingTarget(uint16_t code) const {
    const long top = long(top_), page = long(kPageLines);
    switch (code) {
    case e2e::scan::PgDn: return clampTop(top + page);
    case e2e::scan::PgUp: return clampTop(top - page);
    case e2e::scan::Up: return clampTop(top - 1);
    case e2e::scan::Down: return clampTop(top + 1);
    case e2e::scan::Home: return 0;
    case e2e::scan::End: return clampTop(long(look_.records.size()) - page);
    }
    return std::nullopt;
}

Effects::Effect Effects::onPage(uint16_t code) const {
    Effect f;
    if (endsRun(code)) {
        f.run = Run::Ends;
    } else if (look_.pause) {  // every other event shows the next page, or ends after the last
        if (top_ + kPageLines >= look_.records.size()) {
            f.run = Run::Ends;
        } else {
            f.top = top_ + kPageLines;
            f.pages = 1;
        }
    } else if ((f.top = pagingTarget(code))) {
        f.pages = 1;
    }
    return f;
}

// Enter, ESC or a third digit closes the prompt; a completed entry jumps to
// the first line of its page, page 0 or one past the end keeping the view.
Effects::Effect Effects::inPagePrompt(uint8_t c) const {
    Effect f;
    f.top = top_;
    f.pages = 0;
    std::string digits = typed_;
    if (c >= '0' && c <= '9' && digits.size() == 2) digits += char(c);
    bool jumps = digits.size() == 3 || (c == kEnter && !digits.empty());
    if (jumps || c == kEnter || c == 0x1B) f.unsure = mouseHeld_;
    if (!jumps) return f;
    size_t page = std::stoul(digits);
    f.top = page == 0 ? top_ : clampTop(long(page - 1) * long(kPageLines));
    f.pages = 1;
    return f;
}

Effects::Effect Effects::effectOf(const Event& e) const {
    Effect f;
    const bool key = e.kind == Kind::Key;
    if (shown_ == Shown::PagePrompt || shown_ == Shown::FindPrompt) {
        // Only the keyboard is read, through the DOS input that takes the
        // byte 03h, a scan code's too, for Ctrl-C.
        if ((key || e.kind == Kind::Extended) && e.a == kCtrlC) {
            f.run = Run::Ends;
        } else if (!key) {  // an extended key is dropped, the mouse not read
            f.top = top_;
            f.pages = 0;
        } else if (shown_ == Shown::PagePrompt) {
            f = inPagePrompt(uint8_t(e.a));
        } else {  // the find prompt: Enter, ESC or a twelfth character may close it and search
            f.unsure = mouseHeld_;
        }
        if (f.unsure) f.run = Run::Either;
        return f;
    }
    if (key && e.a == kCtrlC) {
        f.run = Run::Ends;
        return f;
    }
    std::optional<uint16_t> code = polledCode(e, setup_.mouse);
    if (!code) {  // nothing read: the screen stays as it is
        f.top = top_;
        f.pages = 0;
        return f;
    }
    switch (shown_) {
    case Shown::Page: return onPage(*code);
    case Shown::HelpBox:  // only a low byte 1Bh closes it
        f.top = top_;
        f.pages = endsRun(*code) ? 1 : 0;
        return f;
    case Shown::Question:
        // The text copy's answer is handed back as it came: ESC ends, a paging
        // key moves. The printer's has 20h ORed in, which neither ends nor moves.
        if (textCopyAsked_ && endsRun(*code)) {
            f.run = Run::Ends;
            return f;
        }
        f.top = textCopyAsked_ ? pagingTarget(*code).value_or(top_) : top_;
        f.pages = 1;
        (textCopyAsked_ ? f.copies : f.prints) = isYes(*code);
        // A yes may end the run with a failed write, where a fault is armed for it.
        if ((f.prints && setup_.fault == Fault::Printer) ||
            (f.copies && (setup_.fault == Fault::Disk || setup_.fault == Fault::Create)))
            f.run = Run::Either;
        return f;
    default: return f;
    }
}

void Effects::given(const Event& e) {
    event_ = e;
    bool mouse = e.kind == Kind::Click || e.kind == Kind::Press || e.kind == Kind::Move;
    if (mouse && setup_.mouse && (shown_ == Shown::PagePrompt || shown_ == Shown::FindPrompt)) mouseHeld_ = true;
}

std::string Effects::what() const {
    std::string shown = shown_ != Shown::Question ? name(shown_)
                        : textCopyAsked_          ? "text-copy question"
                                                  : "printer question";
    return (event_ ? describe(*event_) : std::string("start-up")) + " on the " + shown + " from line " +
           std::to_string(top_) + " of " + std::to_string(look_.records.size());
}

// The text copy as a file: cut where a full disk stops it.
std::string Effects::textFile() const {
    return setup_.fault == Fault::Disk ? copy_.substr(0, setup_.faultBytes) : copy_;
}

std::string Effects::streams(const sim::Machine& m, const Effect& f) {
    if (f.prints) printer_ += copy_;
    if (m.printer != printer_) return differ("the printer stream", m.printer, printer_);
    if (!f.copies) return {};
    if (setup_.fault != Fault::Create) files_[fileName_] = textFile();
    return differ(m.filesWritten(), files_);
}

std::string Effects::retrace(const Effect& f, const Verdict& v, uint64_t waits, size_t top) const {
    uint64_t page = pageWaits(top);
    if (v.shown == Shown::Question) {  // the page area cleared, nothing drawn over it
        uint64_t clear = shown_ != Shown::Question && setup_.tail == " /c" ? 1 : 0;
        if (waits == clear) return {};
        return std::to_string(waits) + " retrace waits for the question, not " + std::to_string(clear);
    }
    const bool none = waits == 0, one = waits == page;
    if (f.pages == 0 ? none : f.pages == 1 ? one : none || one) return {};
    return std::to_string(waits) + " retrace waits, where a page drawn from line " + std::to_string(top) + " takes " +
           std::to_string(page) + (f.pages == 1 ? "" : " and none drawn 0");
}

std::string Effects::check(const sim::Machine& m, const Verdict& v, size_t top) {
    const uint64_t waits = m.retraceWaits - waits_;
    if (!started_) {
        uint64_t expected = (look_.colour ? 1 : 0) + pageWaits(0);  // the start-up fill, then the first page
        if (top != 0) return "the first page starts at line " + std::to_string(top);
        if (waits == expected) return {};
        return "start-up took " + std::to_string(waits) + " retrace waits, not " + std::to_string(expected);
    }
    const Effect f = effectOf(*event_);
    if (f.run == Run::Ends) return "the run goes on after " + what();
    if (f.unsure) return streams(m, f);
    if (f.top && top != *f.top)
        return what() + ": the view lands on line " + std::to_string(top) + ", not " + std::to_string(*f.top);
    if (std::string s = retrace(f, v, waits, top); !s.empty()) return what() + ": " + s;
    if (std::string s = streams(m, f); !s.empty()) return what() + ": " + s;
    return {};
}

std::string Effects::waiting(const sim::Machine& m, const Verdict& v, size_t top) {
    std::string problem = check(m, v, top);
    started_ = true;
    event_.reset();
    shown_ = v.shown;
    textCopyAsked_ = v.textCopy;
    top_ = top;
    waits_ = m.retraceWaits;
    typed_.clear();
    if (v.shown == Shown::PagePrompt)
        for (int col = kPageDigitsColumn; col < m.cursorCol; ++col) typed_ += char(m.charAt(24, col));
    else if (v.shown != Shown::FindPrompt)
        mouseHeld_ = false;  // the main poll has read it all
    return problem;
}

std::string Effects::ended(const sim::Machine& m, const std::string& how) {
    if (!event_) return {};
    const Effect f = effectOf(*event_);
    if (f.run == Run::GoesOn) return "the run ended after " + what();
    const uint64_t waits = m.retraceWaits - waits_, fill = how == "ESC" || how == "end of pause mode" ? 1 : 0;
    if (!f.unsure && waits != fill)
        return std::to_string(waits) + " retrace waits after " + what() + ", not " + std::to_string(fill);
    const bool failed = how == "failed write";
    if (failed && f.prints) {
        // What went out: the copies printed before and a part of one more,
        // within the bytes the printer takes.
        const std::string& out = m.printer;
        const std::string whole = printer_ + copy_;
        const size_t i = shared(out, whole);
        if (i != out.size() || out.size() < printer_.size() || out.size() == whole.size())
            return "the failed print left " + std::to_string(out.size()) + " bytes, not the " +
                   std::to_string(printer_.size()) + " before it and a part of one more copy (byte " +
                   std::to_string(i) + " differs)";
        if (out.size() > setup_.faultBytes)
            return "the printer took " + std::to_string(out.size()) + " bytes, more than the " +
                   std::to_string(setup_.faultBytes) + " it can";
    } else if (m.printer != printer_) {
        return differ("the printer stream", m.printer, printer_);
    }
    if (failed && f.copies && setup_.fault == Fault::Disk) files_[fileName_] = textFile();
    return differ(m.filesWritten(), files_);
}

}  // namespace soak
