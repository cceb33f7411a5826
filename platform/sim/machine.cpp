// The simulated PC: text memory, the video BIOS, the CGA ports, the DOS
// console and handles, and the mouse driver, as a day program sees them.
//
// Choices where real machines differ or the viewer does not care:
// - Start state: the whole of B0000h..BFFFFh holds blanks (20h) in attribute
//   07h, the screen that DOS leaves after CLS; the cursor shape and position
//   come from the Config. No border and no mode-control value are set.
// - Port 3DAh: bit 3 (and bit 0) reads 1 on every second read (the 2nd, 4th,
//   ...), so each wait for the vertical retrace takes exactly two reads.
// - Errors: printer failure 1Dh (write fault); refused create 5 (access
//   denied); refused close and bad handles 6 (invalid handle); no free
//   handle 4; a host file that cannot be made 3 (path not found) or 5.
// - DOS console output (02h, 40h to the console) goes through the BIOS
//   teletype as it stands: no TAB expansion (the viewer writes none there).
// - Ctrl-C: DOS writes "^C" CR LF to the screen (the console device, also
//   when standard output is redirected), and the program ends with code 0.
#include "machine.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace sim {

namespace {
constexpr uint16_t kStatusPort = 0x3DA;
constexpr uint16_t kModeControlPort = 0x3D8;
constexpr uint8_t kCtrlC = 0x03;
constexpr uint8_t kBlank = 0x20, kDefaultAttribute = 0x07;
constexpr int kRows = 25, kColumns = 80, kBottomRow = kRows - 1;
constexpr uint16_t kErrorHandle = 6, kErrorDenied = 5, kErrorPath = 3, kErrorNoHandles = 4,
                   kErrorWriteFault = 0x1D;
constexpr uint16_t kFirstFileHandle = 5, kHandleLimit = 20;

std::string dosName(const std::string& name) {
    std::string upper = name;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return upper;
}
}  // namespace

Machine::Machine(const Config& config) : config_(config) {
    for (size_t i = 0; i < sizeof video; i += 2) {
        video[i] = kBlank;
        video[i + 1] = kDefaultAttribute;
    }
    cursorStart = config.cursorStart;
    cursorEnd = config.cursorEnd;
    cursorRow = config.cursorRow;
    cursorCol = config.cursorCol;
}

// --- memory and screen state ------------------------------------------------

uint16_t Machine::textSegment() const {
    return (config_.adapter == Adapter::Vga || config_.adapter == Adapter::Cga) ? 0xB800 : 0xB000;
}

// The 32 KB window of text memory at textSegment(), as an index into video[].
size_t Machine::textBase() const { return size_t(textSegment() - 0xB000) * 16; }

size_t Machine::cellIndex(int row, int col) const {
    return textBase() + ((size_t(row) * kColumns + size_t(col)) * 2 & 0x7FFF);
}

uint8_t Machine::charAt(int row, int col) const { return video[cellIndex(row, col)]; }
uint8_t Machine::attrAt(int row, int col) const { return video[cellIndex(row, col) + 1]; }

std::string Machine::rowText(int row) const {
    std::string text(kColumns, ' ');
    for (int col = 0; col < kColumns; ++col) text[col] = char(charAt(row, col));
    return text;
}

std::string Machine::screenText() const {
    std::string text;
    for (int row = 0; row < kRows; ++row) text += rowText(row) + '\n';
    return text;
}

bool Machine::cursorVisible() const {
    if (cursorStart & 0x20) return false;
    // A VGA shows no cursor when the start line lies below the end line; the
    // 6845 of the CGA and MDA draws a split cursor instead.
    bool vga = config_.adapter == Adapter::Vga || config_.adapter == Adapter::VgaMono;
    return !(vga && (cursorStart & 0x1F) > (cursorEnd & 0x1F));
}

// --- input --------------------------------------------------------------------

void Machine::pushKey(uint8_t ch) { keys_.push_back(ch); }

void Machine::pushExtended(uint8_t scan) {
    keys_.push_back(0x00);
    keys_.push_back(scan);
}

void Machine::pressButton(int button) {
    if (button < 0 || button > 1) return;
    ++presses_[button];
    down_[button] = true;
}

void Machine::releaseButton(int button) {
    if (button < 0 || button > 1) return;
    down_[button] = false;
}

void Machine::moveMouse(int dx, int dy) {
    motionX_ += dx;
    motionY_ += dy;
}

void Machine::clearWaiting() {
    waiting_ = false;
    emptyPolls_ = 0;
}

void Machine::emptyPoll() {
    if (++emptyPolls_ >= config_.idlePolls) waiting_ = true;
}

void Machine::inputFound() { emptyPolls_ = 0; }

// --- video BIOS -------------------------------------------------------------------

void Machine::setCursorShape(uint8_t start, uint8_t end) {
    cursorStart = start;
    cursorEnd = end;
}

void Machine::setCursorPos(uint8_t row, uint8_t col) {
    cursorRow = row;
    cursorCol = col;
}

void Machine::scrollUp(uint8_t lines, uint8_t attr, uint8_t top, uint8_t left, uint8_t bottom,
                       uint8_t right) {
    bottom = std::min<uint8_t>(bottom, kBottomRow);
    right = std::min<uint8_t>(right, kColumns - 1);
    if (top > bottom || left > right) return;
    const int height = bottom - top + 1;
    if (lines == 0 || lines >= height) lines = uint8_t(height);  // 0 (or all): clear the window
    for (int row = top; row <= bottom; ++row) {
        const int from = row + lines;
        for (int col = left; col <= right; ++col) {
            size_t to = cellIndex(row, col);
            if (from <= bottom) {
                size_t src = cellIndex(from, col);
                video[to] = video[src];
                video[to + 1] = video[src + 1];
            } else {
                video[to] = kBlank;
                video[to + 1] = attr;
            }
        }
    }
}

// 09h and 0Ah write on from the cursor through text memory, like the BIOS,
// to at most the end of the 32 KB window; the cursor does not move.
void Machine::writeCharAttr(uint8_t ch, uint8_t attr, uint16_t count) {
    size_t at = cellIndex(cursorRow, cursorCol);
    for (uint16_t i = 0; i < count && at + 1 < textBase() + 0x8000; ++i, at += 2) {
        video[at] = ch;
        video[at + 1] = attr;
    }
}

void Machine::writeChar(uint8_t ch, uint16_t count) {
    size_t at = cellIndex(cursorRow, cursorCol);
    for (uint16_t i = 0; i < count && at + 1 < textBase() + 0x8000; ++i, at += 2) video[at] = ch;
}

void Machine::setBorder(uint8_t colour) { border = colour; }

uint16_t Machine::egaInfo(uint16_t bx) {
    if ((bx & 0xFF) != 0x10) return bx;
    if (config_.egaAnswer) return *config_.egaAnswer;
    switch (config_.adapter) {
    case Adapter::Vga: return 0x0003;      // BH 0 colour, BL 3: 256 KB
    case Adapter::VgaMono: return 0x0103;  // BH 1 monochrome
    default: return bx;                    // no EGA-class BIOS: BX as it came
    }
}

uint16_t Machine::equipment() const {
    const bool mono = config_.adapter == Adapter::VgaMono || config_.adapter == Adapter::Mda;
    const uint8_t mode = config_.equipmentVideoMode ? *config_.equipmentVideoMode & 3 : mono ? 3 : 2;
    return uint16_t(0x0001 | mode << 4);  // a diskette drive, the video mode
}

// The BIOS teletype (10h/0Eh): the character goes into the cell at the cursor
// with that cell's attribute; CR, LF, BS and BEL act instead of showing.
void Machine::teletype(uint8_t ch) {
    switch (ch) {
    case 0x07: ++bells; return;
    case 0x08:
        if (cursorCol > 0) --cursorCol;
        return;
    case 0x0D: cursorCol = 0; return;
    case 0x0A: lineFeed(); return;
    default:
        video[cellIndex(cursorRow, cursorCol)] = ch;
        if (++cursorCol >= kColumns) {
            cursorCol = 0;
            lineFeed();
        }
    }
}

// At the bottom row the screen scrolls up one line; the new line takes the
// attribute of the cell at the cursor, as the BIOS reads it before scrolling.
void Machine::lineFeed() {
    if (cursorRow < kBottomRow) {
        ++cursorRow;
        return;
    }
    scrollUp(1, attrAt(cursorRow, cursorCol), 0, 0, kBottomRow, kColumns - 1);
}

// --- ports ----------------------------------------------------------------------

uint8_t Machine::portIn(uint16_t port) {
    if (port != kStatusPort) return 0xFF;
    ++retraceReads;
    const bool retrace = (retraceReads % 2) == 0;
    if (!retrace) return 0x00;
    ++retraceWaits;
    return 0x09;  // vertical retrace, display disabled
}

void Machine::portOut(uint16_t port, uint8_t value) {
    if (port == kModeControlPort) modeControl = value;
}

// --- DOS console ------------------------------------------------------------------

// DOS's own Ctrl-C handling: checked at 02h, 08h and 0Bh when the key at the
// head of the queue is 03h.
bool Machine::checkCtrlC() {
    if (keys_.empty() || keys_.front() != kCtrlC || exitCode) return exitCode.has_value();
    keys_.pop_front();
    for (uint8_t c : {uint8_t('^'), uint8_t('C'), uint8_t(0x0D), uint8_t(0x0A)}) teletype(c);
    brokenByCtrlC = true;
    exitCode = 0;
    files_.clear();  // DOS closes the program's files when it ends
    return true;
}

void Machine::consoleOut(uint8_t c) {
    stdoutBytes += char(c);
    if (config_.stdoutRedirected)
        stdoutFile += char(c);
    else
        teletype(c);
}

void Machine::charOut(uint8_t c) {
    if (checkCtrlC()) return;
    consoleOut(c);
}

Wait Machine::directInput(uint8_t& c) {
    if (keys_.empty()) {
        waiting_ = true;
        return Wait::Empty;
    }
    c = keys_.front();
    keys_.pop_front();
    inputFound();
    return Wait::Ready;
}

Wait Machine::input(uint8_t& c) {
    if (checkCtrlC()) {
        c = kCtrlC;
        return Wait::Ready;
    }
    return directInput(c);
}

uint8_t Machine::inputStatus() {
    if (checkCtrlC()) return 0x00;
    if (keys_.empty()) {
        emptyPoll();
        return 0x00;
    }
    inputFound();
    return 0xFF;
}

// --- DOS handles --------------------------------------------------------------------

std::string Machine::hostPath(const std::string& name) const {
    std::string dir = config_.directory.empty() ? std::string(".") : config_.directory;
    if (dir.back() != '/') dir += '/';
    return dir + name;
}

// The file keeps the attributes it is created with; DOS refuses to create a
// read-only file again (the handle it gave at first still writes).
bool Machine::create(const std::string& name, uint16_t attributes, uint16_t& handleOrError) {
    const std::string stored = dosName(name);
    if (config_.refuseCreate || readOnly_.count(stored)) {
        handleOrError = kErrorDenied;
        return false;
    }
    if (stored.empty() || stored.find_first_of("/\\:") != std::string::npos) {
        handleOrError = kErrorPath;
        return false;
    }
    uint16_t handle = kFirstFileHandle;
    while (handle < kHandleLimit && files_.count(handle)) ++handle;
    if (handle == kHandleLimit) {
        handleOrError = kErrorNoHandles;
        return false;
    }
    std::FILE* file = std::fopen(hostPath(stored).c_str(), "wb");
    if (!file) {
        handleOrError = errno == ENOENT ? kErrorPath : kErrorDenied;
        return false;
    }
    std::fclose(file);
    fileSizes_[stored] = 0;  // truncating an existing file gives its space back
    if (attributes & 0x01) readOnly_.insert(stored);
    files_[handle] = stored;
    handleOrError = handle;
    return true;
}

bool Machine::close(uint16_t handle, uint16_t& error) {
    if (config_.refuseClose) {
        error = kErrorHandle;
        return false;
    }
    if (handle < kFirstFileHandle) {
        if (!standardOpen_[handle]) {
            error = kErrorHandle;
            return false;
        }
        standardOpen_[handle] = false;
        return true;
    }
    auto it = files_.find(handle);
    if (it == files_.end()) {
        error = kErrorHandle;
        return false;
    }
    files_.erase(it);
    return true;
}

bool Machine::write(uint16_t handle, const uint8_t* bytes, uint16_t count, uint16_t& writtenOrError) {
    if (handle < kFirstFileHandle) {
        if (!standardOpen_[handle]) {
            writtenOrError = kErrorHandle;
            return false;
        }
        switch (handle) {
        case 1:
            for (uint16_t i = 0; i < count; ++i) consoleOut(bytes[i]);
            break;
        case 0:
        case 2:  // the console device itself, never redirected here
            for (uint16_t i = 0; i < count; ++i) teletype(bytes[i]);
            break;
        case 3: break;  // AUX: nothing attached, the bytes vanish
        case 4:
            if (config_.printerFailAfter && printer.size() + count > *config_.printerFailAfter) {
                writtenOrError = kErrorWriteFault;
                return false;
            }
            if (printerSink && !printerSink(bytes, count)) {
                armPrinterFailure(uint32_t(printer.size()));
                writtenOrError = kErrorWriteFault;
                return false;
            }
            printer.append(reinterpret_cast<const char*>(bytes), count);
            break;
        }
        writtenOrError = count;
        return true;
    }
    auto it = files_.find(handle);
    if (it == files_.end()) {
        writtenOrError = kErrorHandle;
        return false;
    }
    uint32_t room = count;
    if (config_.diskFreeBytes) {
        uint64_t used = 0;
        for (const auto& [name, size] : fileSizes_) used += size;
        room = used >= *config_.diskFreeBytes ? 0 : uint32_t(*config_.diskFreeBytes - used);
    }
    const uint16_t n = uint16_t(std::min<uint32_t>(count, room));
    size_t done = 0;
    if (n) {
        // Each write goes straight to the host file, so the directory always
        // shows what the program has written so far.
        std::FILE* file = std::fopen(hostPath(it->second).c_str(), "ab");
        if (!file) {
            writtenOrError = kErrorWriteFault;
            return false;
        }
        done = std::fwrite(bytes, 1, n, file);
        std::fclose(file);
    }
    fileSizes_[it->second] += done;
    writtenOrError = uint16_t(done);
    return true;
}

void Machine::exit(uint8_t code) {
    if (!exitCode) exitCode = code;
    files_.clear();  // DOS closes the program's files when it ends
}

// --- mouse driver ---------------------------------------------------------------------

uint16_t Machine::mouseReset(uint16_t& buttons) {
    if (!config_.mouse) {
        buttons = 0;
        return 0x0000;
    }
    // The reset sets the driver's counters back: presses made before it and
    // motion before it are not reported.
    presses_[0] = presses_[1] = 0;
    motionX_ = motionY_ = 0;
    buttons = 2;
    return 0xFFFF;
}

uint16_t Machine::mouseButtonPress(uint16_t button, uint16_t& count) {
    count = 0;
    if (!config_.mouse) {
        emptyPoll();
        return 0;
    }
    if (button <= 1) {
        count = uint16_t(std::min<uint32_t>(presses_[button], 0xFFFF));
        presses_[button] = 0;
    }
    if (count)
        inputFound();
    else
        emptyPoll();
    return uint16_t((down_[0] ? 1 : 0) | (down_[1] ? 2 : 0));
}

void Machine::mouseMotion(int16_t& dx, int16_t& dy) {
    dx = dy = 0;
    if (config_.mouse) {
        dx = int16_t(std::clamp<int64_t>(motionX_, -32768, 32767));
        dy = int16_t(std::clamp<int64_t>(motionY_, -32768, 32767));
        motionX_ = motionY_ = 0;
    }
    if (dx || dy)
        inputFound();
    else
        emptyPoll();
}

// --- files ----------------------------------------------------------------------------

std::map<std::string, std::string> Machine::filesWritten() const {
    std::map<std::string, std::string> out;
    for (const auto& [name, size] : fileSizes_) {
        std::ifstream in(hostPath(name), std::ios::binary);
        if (!in) continue;
        std::ostringstream text;
        text << in.rdbuf();
        out[name] = text.str();
    }
    return out;
}

}  // namespace sim
