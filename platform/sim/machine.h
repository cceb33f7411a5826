// A simulated PC at the level of the DOS, BIOS, mouse-driver and port
// services a day program calls. The host build and the emulator harness
// (dosrun) both serve every service call from one Machine.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace sim {

enum class Adapter : uint8_t {
    Vga,      // EGA/VGA in colour operation: answers 12h/10h, text memory at B800h
    VgaMono,  // EGA/VGA in monochrome operation: answers 12h/10h, B000h
    Cga,      // no answer to 12h/10h; equipment word says colour (bits 4-5 = 2)
    Mda,      // no answer to 12h/10h; equipment word says monochrome (bits 4-5 = 3)
};

struct Config {
    Adapter adapter = Adapter::Vga;
    // What the BIOS reports where it disagrees with the adapter: the BX that
    // 12h/10h gives back, and the equipment word's initial video mode (bits
    // 4-5, 0 to 3). Text memory stays where the adapter has it.
    std::optional<uint16_t> egaAnswer;
    std::optional<uint8_t> equipmentVideoMode;
    bool mouse = true;                  // a mouse driver is installed
    uint8_t cursorStart = 6, cursorEnd = 7;  // shape the BIOS reports at start
    uint8_t cursorRow = 0, cursorCol = 0;    // position at start
    std::string commandTail;            // what follows the program name, e.g. " /s"
    bool stdoutRedirected = false;      // handle 1 goes to stdoutFile, not the console
    std::string directory = ".";        // current directory for 3Ch (host folder)
    // Faults a test can arm.
    std::optional<uint32_t> printerFailAfter;  // handle 4 fails once this many bytes went out
    std::optional<uint32_t> diskFreeBytes;     // files take this many bytes in all, then short writes
    bool refuseCreate = false;                 // 3Ch answers carry, error 5 (access denied)
    bool refuseClose = false;                  // 3Eh answers carry, error 6
    // Empty polls (0Bh and mouse queries finding nothing) in a row before the
    // machine counts the program as waiting for input.
    uint32_t idlePolls = 64;
};

// The outcome of a service that may have to wait for input.
enum class Wait : uint8_t { Ready, Empty };

class Machine {
public:
    explicit Machine(const Config& config = Config());

    const Config& config() const { return config_; }

    // --- memory and screen state -------------------------------------------------
    // Physical B0000h..BFFFFh: monochrome text memory at offset 0, colour at 8000h.
    uint8_t video[0x10000] = {};
    uint16_t textSegment() const;  // B800h or B000h as the adapter has it
    uint8_t charAt(int row, int col) const;  // at textSegment()
    uint8_t attrAt(int row, int col) const;
    std::string rowText(int row) const;      // the 80 character bytes of a row
    std::string screenText() const;          // the 25 rows, each ended by '\n'
    uint8_t cursorRow = 0, cursorCol = 0;
    uint8_t cursorStart = 6, cursorEnd = 7;
    bool cursorVisible() const;              // start line bit 5 clear (and, on a VGA, start <= end)
    int border = -1;                         // last colour set through 10h/0Bh, -1 none
    int modeControl = -1;                    // last value written to port 3D8h, -1 none
    uint64_t retraceReads = 0;               // reads of port 3DAh
    uint64_t retraceWaits = 0;               // reads of 3DAh that found bit 3 set

    // --- input -------------------------------------------------------------------
    void pushKey(uint8_t ch);                // an ordinary key: one byte
    void pushExtended(uint8_t scan);         // an extended key: 00h, then the scan code
    void pressButton(int button);            // 0 left, 1 right: counts a press, button down
    void releaseButton(int button);
    void click(int button) { pressButton(button); releaseButton(button); }
    void moveMouse(int dx, int dy);          // adds to the motion counters
    size_t pendingKeys() const { return keys_.size(); }
    // True once a blocking read found no key, or idlePolls empty polls ran in a row.
    bool waiting() const { return waiting_; }
    void clearWaiting();

    // --- outputs -----------------------------------------------------------------
    std::string stdoutBytes;   // every byte handed to handle 1 (and 02h), console or not
    std::string stdoutFile;    // what went to the redirection target
    std::string printer;       // the printer stream, handle 4
    uint32_t bells = 0;        // BEL characters that reached the console
    std::optional<uint8_t> exitCode;  // set by 4Ch (or a Ctrl-C end)
    bool brokenByCtrlC = false;
    bool ended() const { return exitCode.has_value(); }  // by 4Ch or by Ctrl-C
    // If set, each write to handle 4 also goes here; false fails that write
    // and every later one (a write fault, as an off-line printer gives).
    std::function<bool(const uint8_t*, uint16_t)> printerSink;
    // From now on writes to handle 4 fail once the stream would pass this many bytes.
    void armPrinterFailure(uint32_t afterBytes) { config_.printerFailAfter = afterBytes; }

    // --- services: video BIOS (10h), equipment (11h) -------------------------------
    void setCursorShape(uint8_t start, uint8_t end);
    void setCursorPos(uint8_t row, uint8_t col);
    void scrollUp(uint8_t lines, uint8_t attr, uint8_t top, uint8_t left, uint8_t bottom, uint8_t right);
    void writeCharAttr(uint8_t ch, uint8_t attr, uint16_t count);  // at the cursor, no move
    void writeChar(uint8_t ch, uint16_t count);                    // keeps the attributes, no move
    void setBorder(uint8_t colour);
    uint16_t egaInfo(uint16_t bx);   // BX in (BL=10h, BH=0), BX out
    uint16_t equipment() const;
    void teletype(uint8_t ch);       // console output: CR, LF, BS, BEL; scrolls at the bottom

    // --- ports ----------------------------------------------------------------------
    uint8_t portIn(uint16_t port);
    void portOut(uint16_t port, uint8_t value);

    // --- DOS (21h) -------------------------------------------------------------------
    void charOut(uint8_t c);                 // 02h
    Wait directInput(uint8_t& c);            // 07h: Empty when no key waits
    Wait input(uint8_t& c);                  // 08h: Empty when no key waits; Ctrl-C ends the run
    uint8_t inputStatus();                   // 0Bh: FFh or 00h; Ctrl-C waiting ends the run
    bool create(const std::string& name, uint16_t attributes, uint16_t& handleOrError);
    bool close(uint16_t handle, uint16_t& error);
    bool write(uint16_t handle, const uint8_t* bytes, uint16_t count, uint16_t& writtenOrError);
    void exit(uint8_t code);

    // --- mouse driver (33h) ------------------------------------------------------------
    uint16_t mouseReset(uint16_t& buttons);  // FFFFh when installed
    uint16_t mouseButtonPress(uint16_t button, uint16_t& count);  // status word; count cleared
    void mouseMotion(int16_t& dx, int16_t& dy);                    // counters cleared

    // Files made in config().directory by create, by name, as written so far.
    std::map<std::string, std::string> filesWritten() const;

private:
    size_t textBase() const;
    size_t cellIndex(int row, int col) const;
    void lineFeed();
    void emptyPoll();
    void inputFound();
    bool checkCtrlC();   // true once the program has ended
    void consoleOut(uint8_t c);
    std::string hostPath(const std::string& name) const;

    Config config_;
    std::deque<uint8_t> keys_;
    bool waiting_ = false;
    uint32_t emptyPolls_ = 0;
    uint32_t presses_[2] = {};      // per button, since its last 05h query
    bool down_[2] = {};
    int64_t motionX_ = 0, motionY_ = 0;
    bool standardOpen_[5] = {true, true, true, true, true};
    std::map<uint16_t, std::string> files_;     // open handle -> file name
    std::map<std::string, uint64_t> fileSizes_;  // every file created -> its size
    std::set<std::string> readOnly_;             // created with attribute bit 0
};

}  // namespace sim
