#include "plan.h"

#include <cstdio>
#include <stdexcept>

#include "adapter_names.h"
#include "mkday.h"
#include "scenario.h"
#include "views.h"

namespace soak {

uint64_t Random::next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// --- the run's program and machine -----------------------------------------------------

namespace {

const char* const kWords[] = {"Lord", "the", "LIGHT", "light", "and", "of", "word", "Ab", "ab", "in", "x", "Zz"};

// Cells a record takes on the standard-output path: TAB 8, every other byte
// one. A hand-made record keeps to at most 79 of them, or exactly 80 stored
// bytes without a TAB, so that each record stands on its own row there too; and it
// holds none of the bytes the console acts on (BEL, BS, LF, CR).
size_t consoleCells(const std::string& r) {
    size_t n = 0;
    for (char c : r) n += c == '\t' ? 8 : 1;
    return n;
}

std::string handMadeRecord(Random& rnd) {
    static const char kOdd[] = {'\x00', '\x01', '\x1B', '\x1F', '\x7F', '\x80', '\xB3', '\xE3', '\xFE', '\xFF'};
    std::string r;
    switch (rnd.below(10)) {
    case 0: return " ";
    case 1: return std::string("\t \0", 3) + kWords[rnd.below(12)] + " " + std::to_string(rnd.between(1, 150));
    case 2: {  // 79 or 80 stored bytes, toggle codes among them: through standard output the
               // shorter one gets its CR LF, the longer one none
        for (int i = 79 + rnd.between(0, 1); i--;) r += rnd.below(8) ? char('a' + rnd.below(26)) : char(0xE0 + rnd.below(3));
        return r;
    }
    }
    if (rnd.chance(60)) r += '\t';
    for (int chunks = rnd.between(1, 14); chunks--;) {
        std::string chunk;
        switch (rnd.below(8)) {
        case 0: chunk = std::string(1, char(0xE0 + rnd.below(3))); break;  // a toggle code
        case 1: chunk = "\t"; break;
        case 2: chunk = std::string(1, kOdd[rnd.below(sizeof kOdd)]); break;
        default: chunk = std::string(kWords[rnd.below(12)]) + " ";
        }
        if (consoleCells(r + chunk) > 79) break;
        r += chunk;
    }
    return r.empty() ? " " : r;
}

std::vector<uint8_t> handMadeDocument(Random& rnd) {
    int lines = rnd.chance(15) ? 1 : rnd.chance(30) ? rnd.between(2, 24) : rnd.between(25, 240);
    std::vector<std::string> records;
    while (int(records.size()) < lines) records.push_back(handMadeRecord(rnd));
    std::vector<mkday::Bytes> bytes;
    for (const std::string& r : records) bytes.emplace_back(r.begin(), r.end());
    if (auto bad = mkday::checkDocument(bytes))
        throw std::logic_error("hand-made record " + std::to_string(bad->record) + ": " + bad->what);
    return e2e::documentOf(records);
}

}  // namespace

Setup pickSetup(uint64_t seed) {
    Random rnd(seed);
    Setup s;
    s.seed = seed;
    s.day = rnd.between(1, 31);
    if (rnd.chance(12)) s.document = handMadeDocument(rnd);
    uint32_t a = rnd.below(100);
    s.adapter = a < 40 ? sim::Adapter::Vga : a < 70 ? sim::Adapter::VgaMono : a < 85 ? sim::Adapter::Cga : sim::Adapter::Mda;
    uint32_t o = rnd.below(100);
    s.tail = o < 35 ? "" : o < 60 ? " /s" : o < 85 ? " /c" : " /p";
    s.mouse = rnd.chance(75);
    if (rnd.chance(20)) {
        s.fault = Fault(1 + rnd.below(3));
        // The text copy's length bounds what Alt-F or Alt-H can write at once.
        size_t stream = e2e::textCopy(s.document.empty() ? e2e::shippedDocument(s.day) : s.document).size();
        s.faultBytes = rnd.below(uint32_t(stream + stream / 10 + 1));
    }
    // Now and then another cursor: a block, a start line below the end line,
    // or one hidden already (bit 5 of the start line).
    static const uint8_t kShapes[][2] = {{0, 7}, {11, 12}, {7, 6}, {0x20, 0x00}, {0x26, 0x07}};
    if (rnd.chance(25)) {
        const uint8_t* shape = kShapes[rnd.below(5)];
        s.cursorStart = shape[0];
        s.cursorEnd = shape[1];
    }
    return s;
}

sim::Config Setup::config() const {
    sim::Config c;
    c.adapter = adapter;
    c.mouse = mouse;
    c.commandTail = tail;
    if (fault == Fault::Printer) c.printerFailAfter = faultBytes;
    if (fault == Fault::Disk) c.diskFreeBytes = faultBytes;
    c.refuseCreate = fault == Fault::Create;
    c.cursorStart = cursorStart;
    c.cursorEnd = cursorEnd;
    return c;
}

std::string Setup::describe() const {
    std::string d = "seed " + std::to_string(seed) + ": ";
    d += document.empty() ? "DAY" + std::string(day < 10 ? "0" : "") + std::to_string(day) + ".EXE"
                          : "hand-made document of " + std::to_string(e2e::records(document).size()) + " lines";
    d += std::string(", ") + sim::adapterName(adapter) + ", option '" + tail + "', mouse " + (mouse ? "on" : "off");
    static const char* const faults[] = {"", ", printer fails after ", ", disk full after ", ", create refused"};
    d += faults[int(fault)];
    if (fault == Fault::Printer || fault == Fault::Disk) d += std::to_string(faultBytes) + " bytes";
    if (cursorStart != 6 || cursorEnd != 7) {
        char shape[40];
        std::snprintf(shape, sizeof shape, ", cursor shape %02Xh %02Xh", cursorStart, cursorEnd);
        d += shape;
    }
    return d;
}

// --- events ---------------------------------------------------------------------------------

std::string describe(const Event& e) {
    char s[48];
    switch (e.kind) {
    case Event::Kind::Key:
        if (e.a >= 0x20 && e.a < 0x7F)
            std::snprintf(s, sizeof s, "key '%c'", e.a);
        else
            std::snprintf(s, sizeof s, "key %02Xh", e.a);
        break;
    case Event::Kind::Extended: std::snprintf(s, sizeof s, "extended %02Xh", e.a); break;
    case Event::Kind::Click: std::snprintf(s, sizeof s, "click %s", e.a ? "right" : "left"); break;
    case Event::Kind::Press: std::snprintf(s, sizeof s, "press %s", e.a ? "right" : "left"); break;
    case Event::Kind::Release: std::snprintf(s, sizeof s, "release %s", e.a ? "right" : "left"); break;
    case Event::Kind::Move: std::snprintf(s, sizeof s, "move %+d,%+d", e.a, e.b); break;
    case Event::Kind::Check: break;
    }
    return s;
}


namespace {
constexpr int kEsc = 0x1B, kEnter = 0x0D, kBackspace = 0x08, kCtrlC = 0x03;
using e2e::scan::AltF, e2e::scan::AltH, e2e::scan::F1, e2e::scan::F2, e2e::scan::F3, e2e::scan::F7,
    e2e::scan::F8;
// Extended keys the viewer has no use for: F4-F6, F9-F12, Ins, Del, Shift-F6,
// Alt-2, Alt letters.
const int kOtherScans[] = {0x3E, 0x3F, 0x40, 0x43, 0x44, 0x85, 0x86, 0x52, 0x53, 0x59, 0x79,
                           0x10, 0x11, 0x12, 0x13, 0x1E, 0x1F, 0x20, 0x22, 0x2C, 0x32};
}  // namespace

EventStream::EventStream(uint64_t seed, std::vector<std::string> records)
    : random_(seed ^ 0x5DEECE66Dull), records_(std::move(records)) {}

Event EventStream::next() {
    while (queue_.empty()) plan();
    Event e = queue_.front();
    queue_.pop_front();
    return e;
}

void EventStream::pagingKey() {
    static const int scans[] = {e2e::scan::PgDn, e2e::scan::PgDn, e2e::scan::PgUp, e2e::scan::Down,
                                e2e::scan::Down, e2e::scan::Up,   e2e::scan::Home, e2e::scan::End};
    ext(scans[random_.below(8)]);
}

void EventStream::mouseAction() {
    switch (random_.below(6)) {
    case 0:
    case 1: push(e2e::click(0)); break;
    case 2: push(e2e::press(0)); break;
    case 3: push(e2e::release(0)); break;
    default: push(e2e::move(random_.between(-20, 20), random_.between(-30, 30)));
    }
}

// A key of no use to the viewer where it lands: a letter, a sign, a control
// or high byte, or an extended key. None opens a prompt, box or question, so
// the gestures after it find the viewer where they expect it.
void EventStream::noise() {
    static const std::string kOpeners = "0123456789FfRr";
    switch (random_.below(5)) {
    case 0: ext(kOtherScans[random_.below(sizeof kOtherScans / sizeof *kOtherScans)]); break;
    case 1: {
        int scan = random_.between(1, 0xFF);
        ext(scan == kEsc || scan == F1 || scan == F7 || scan == AltF || scan == AltH ? 0x1C : scan);
        break;
    }
    case 2: {
        int c = random_.between(1, 0x1F);
        key(c == kCtrlC || c == kEsc ? ' ' : c);
        break;
    }
    case 3: key(random_.between(0x80, 0xFF)); break;
    default: {
        int c = random_.between(0x20, 0x7E);
        key(kOpeners.find(char(c)) == std::string::npos ? c : '+');
    }
    }
}

// A key that a prompt drops: an extended key or a byte it does not accept.
void EventStream::dropped(int lowest, int highest) {
    int c = random_.chance(40) ? random_.between(0x80, 0xFF) : random_.between(0x01, 0x7F);
    if (random_.chance(40)) return ext(random_.between(4, 0xFF));  // scan 03h would read as Ctrl-C
    if ((c >= lowest && c <= highest) || c == kBackspace || c == kEnter || c == kEsc || c == kCtrlC) c = 0x80;
    key(c);
}

// Enter or ESC, unless the entry has ended by itself once full.
void EventStream::closeEntry(int typed, int room) {
    if (typed < room) key(random_.chance(80) ? kEnter : kEsc);
}

void EventStream::pageEntry() {
    key(random_.between('0', '9'));  // opens the prompt and is not entered
    int pages = int(records_.size()) / 24 + 1;
    int page = random_.chance(70) ? random_.between(1, pages) : random_.chance(30) ? 0 : random_.between(0, 999);
    std::string digits = std::to_string(page);
    if (digits.size() < 3 && random_.chance(20)) digits = "0" + digits;
    int typed = 0;
    for (char d : digits) {
        if (random_.chance(8)) {
            if (random_.chance(50)) {
                key(kBackspace);
                typed -= typed > 0;
            } else {
                dropped('0', '9');
            }
        }
        key(d);
        if (++typed == 3) return;
    }
    closeEntry(typed, 3);
}

void EventStream::findEntry() {
    static const int openers[] = {'F', 'f', -F7};
    int opener = openers[random_.below(3)];
    opener < 0 ? ext(-opener) : key(opener);
    std::string text;
    if (random_.chance(70)) {  // a stretch of some line, in any case
        const std::string& r = records_[random_.below(uint32_t(records_.size()))];
        size_t from = random_.below(uint32_t(r.size()));
        text = r.substr(from, size_t(random_.between(1, 12)));
        for (char& c : text)
            if (((c | 0x20) >= 'a' && (c | 0x20) <= 'z') && random_.chance(30)) c ^= 0x20;
    } else {
        for (int n = random_.between(0, 12); n--;) text += char(random_.between(0x20, 0x7F));
    }
    int typed = 0;
    for (char ch : text) {
        if (random_.chance(5)) {
            if (random_.chance(50)) {
                key(kBackspace);
                typed -= typed > 0;
            } else {
                dropped(0x20, 0x7F);
            }
        }
        uint8_t c = uint8_t(ch);
        // Bytes the console or DOS would act on stand as blanks here.
        if (c == kCtrlC || c == kEsc || c == 0 || c == kBackspace || c == kEnter) c = ' ';
        key(c);
        if (c >= 0x20 && c < 0x80 && ++typed == 12) return;
    }
    closeEntry(typed, 12);
}

void EventStream::answer(bool textCopy) {
    uint32_t a = random_.below(100);
    if (a < 30) key('y');
    else if (a < 45) key('Y');
    else if (a < 60) key('n');
    else if (a < 68) textCopy && random_.chance(85) ? key('N') : key(kEsc);  // ESC ends the run after Alt-F
    else if (a < 78) pagingKey();
    else if (a < 83) key(random_.between('0', '9'));
    else if (a < 90) mouseAction();
    else noise();
}

void EventStream::plan() {
    uint32_t g = random_.below(1000);
    if (g < 290) return pagingKey();
    if (g < 420) return mouseAction();
    if (g < 495) return pageEntry();
    if (g < 570) return findEntry();
    if (g < 630) {
        static const int repeats[] = {'R', 'r', -F8};
        int r = repeats[random_.below(3)];
        return r < 0 ? ext(-r) : key(r);
    }
    if (g < 690) return ext(random_.chance(75) ? F2 : F3);
    if (g < 725) {  // the help box: a few keys it drops, then ESC
        ext(F1);
        for (int n = random_.between(0, 3); n--;) random_.chance(70) ? noise() : mouseAction();
        return random_.chance(90) ? key(kEsc) : push(e2e::click(1));
    }
    if (g < 775) {
        bool textCopy = random_.chance(50);
        ext(textCopy ? AltF : AltH);
        return answer(textCopy);
    }
    if (g < 999) return noise();
    // The rare ends of the run.
    switch (random_.below(5)) {
    case 0:
    case 1: return key(kEsc);
    case 2: return push(e2e::click(1));
    case 3: return ext(kEsc);
    default: return key(kCtrlC);
    }
}

}  // namespace soak
