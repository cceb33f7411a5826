// The simulated PC where its behaviour is not obvious from the services'
// names: teletype at the edges, kept attributes, redirection, faults,
// Ctrl-C, idle polls, mouse counters.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "machine.h"

using sim::Adapter;
using sim::Config;
using sim::Machine;
using sim::Wait;

namespace {

// Sends the string in a single write and drops the success flag, so a caller that cares about a
// short count passes result. The length is cut to 16 bits, so strings must stay below 64 KiB.
void writeAll(Machine& m, uint16_t handle, const std::string& s, uint16_t* result = nullptr) {
    uint16_t r = 0;
    m.write(handle, reinterpret_cast<const uint8_t*>(s.data()), uint16_t(s.size()), r);
    if (result) *result = r;
}

// A scratch directory of its own for each test.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        // mkdtemp replaces the six X's in place, so the pattern has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/sim_test_XXXXXX";
        path = mkdtemp(pattern);
    }
    // The tests declare their TempDir before the Machine. Destruction runs in reverse, so the
    // machine is gone before its directory is removed.
    ~TempDir() { std::filesystem::remove_all(path); }
};

// --- adapters -------------------------------------------------------------------

struct AdapterCase {
    Adapter adapter;
    uint16_t egaBx;
    int modeBits;
    uint16_t segment;
    std::optional<uint16_t> egaAnswer = std::nullopt;
    std::optional<uint8_t> equipmentVideoMode = std::nullopt;
};

TEST(Machine, AdaptersAnswerAsTheirBios) {
    const AdapterCase cases[] = {
        {Adapter::Vga, 0x0003, 2, 0xB800},
        {Adapter::VgaMono, 0x0103, 3, 0xB000},
        {Adapter::Cga, 0x0010, 2, 0xB800},
        {Adapter::Mda, 0x0010, 3, 0xB000},
        // a BIOS whose answer and equipment word disagree
        {Adapter::VgaMono, 0x0103, 2, 0xB000, std::nullopt, 2},
        {Adapter::Vga, 0x0003, 3, 0xB800, std::nullopt, 3},
        {Adapter::VgaMono, 0x0110, 2, 0xB000, 0x0110, 2},
    };
    for (const AdapterCase& c : cases) {
        Config config;
        config.adapter = c.adapter;
        config.egaAnswer = c.egaAnswer;
        config.equipmentVideoMode = c.equipmentVideoMode;
        Machine m(config);
        EXPECT_EQ(m.egaInfo(0x0010), c.egaBx) << int(c.adapter);
        EXPECT_EQ((m.equipment() >> 4) & 3, c.modeBits) << int(c.adapter);
        EXPECT_EQ(m.textSegment(), c.segment) << int(c.adapter);
        EXPECT_EQ(m.charAt(24, 79), ' ');  // DOS left a blank screen in 07h
        EXPECT_EQ(m.attrAt(24, 79), 0x07);
    }
}

// --- teletype -------------------------------------------------------------------

struct TeletypeCase {
    const char* what;
    uint8_t row, col;
    // Fed to teletype one character at a time; the end position and the cell are checked after the
    // last one.
    std::string out;
    uint8_t endRow, endCol;
    int cellRow, cellCol;   // a cell to look at afterwards
    char cellChar;
    uint8_t cellAttr;
};

// Trace of the bottom-row wrap: 'A' fills 24,79, the cursor would pass the last column, and the
// screen moves up one row. 'A' is then at 23,79, and the new row 24 takes 1Eh from the 'x' that
// stood at column 0. With LF at column 5 the new row takes 2Fh from the 'y' instead.
TEST(Machine, TeletypeEdges) {
    // Before each case: row 24 holds 'x' in 1Eh at column 0 and 'y' in 2Fh
    // at column 5, the rest blanks in 07h; cell 10,10 is 'q' in 4Eh.
    const TeletypeCase cases[] = {
        {"keeps the cell's attribute", 10, 10, "Z", 10, 11, 10, 10, 'Z', 0x4E},
        {"wraps at column 79", 5, 79, "AB", 6, 1, 5, 79, 'A', 0x07},
        {"wrap on the bottom row scrolls, new line in the attribute at column 0", 24, 79, "A", 24, 0,
         23, 79, 'A', 0x07},
        {"...the bottom row's new blanks", 24, 79, "A", 24, 0, 24, 7, ' ', 0x1E},
        {"LF on the bottom row scrolls, in the attribute at the cursor", 24, 5, "\n", 24, 5, 23, 5,
         'y', 0x2F},
        {"...the bottom row's new blanks", 24, 5, "\n", 24, 5, 24, 0, ' ', 0x2F},
        {"LF above the bottom moves down only", 3, 7, "\n", 4, 7, 3, 7, ' ', 0x07},
        {"CR", 3, 7, "\r", 3, 0, 3, 0, ' ', 0x07},
        {"BS moves left and erases nothing", 10, 11, "\b", 10, 10, 10, 10, 'q', 0x4E},
        {"BS stops at column 0", 4, 0, "\b\b", 4, 0, 4, 0, ' ', 0x07},
        {"BEL writes nothing", 10, 10, "\a", 10, 10, 10, 10, 'q', 0x4E},
    };
    for (const TeletypeCase& c : cases) {
        // A fresh machine for each case, since a scroll would shift the marked cells for the next
        // one.
        Machine m;
        m.setCursorPos(24, 0);
        m.writeCharAttr('x', 0x1E, 1);
        m.setCursorPos(24, 5);
        m.writeCharAttr('y', 0x2F, 1);
        m.setCursorPos(10, 10);
        m.writeCharAttr('q', 0x4E, 1);
        // Must come after the three marks: writeCharAttr writes at the cursor, so placing them
        // moves it about.
        m.setCursorPos(c.row, c.col);
        for (char ch : c.out) m.teletype(uint8_t(ch));
        EXPECT_EQ(m.cursorRow, c.endRow) << c.what;
        EXPECT_EQ(m.cursorCol, c.endCol) << c.what;
        EXPECT_EQ(m.charAt(c.cellRow, c.cellCol), uint8_t(c.cellChar)) << c.what;
        EXPECT_EQ(m.attrAt(c.cellRow, c.cellCol), c.cellAttr) << c.what;
        // The bell must ring once for the BEL case and stay silent in the others.
        EXPECT_EQ(m.bells, c.out == "\a" ? 1u : 0u) << c.what;
    }
}

TEST(Machine, WriteCharKeepsAttributesAndTheCursor) {
    Machine m;
    m.setCursorPos(2, 78);
    // Covers 2,78 and 2,79, then 3,0.
    m.writeCharAttr('a', 0x1F, 3);  // on into the next row, like the BIOS
    EXPECT_EQ(m.charAt(3, 0), 'a');
    EXPECT_EQ(m.attrAt(3, 0), 0x1F);
    // Starts again at 2,78, because the write before left the cursor there. Four cells reach 3,1:
    // the first three keep 1Fh from the 'a's, the fourth was never coloured.
    m.writeChar('b', 4);  // the last cell stays in 07h
    EXPECT_EQ(m.rowText(2).substr(78), "bb");
    EXPECT_EQ(m.attrAt(2, 79), 0x1F);
    EXPECT_EQ(m.charAt(3, 1), 'b');
    EXPECT_EQ(m.attrAt(3, 1), 0x07);
    EXPECT_EQ(m.cursorRow, 2);
    EXPECT_EQ(m.cursorCol, 78);
}

TEST(Machine, ScrollClearsOrMovesAWindow) {
    Machine m;
    m.setCursorPos(1, 0);
    m.writeCharAttr('L', 0x07, 1);
    // Moves the full screen up one line: the 'L' goes from row 1 to row 0, and the freed row 24 is
    // filled with blanks in 30h.
    m.scrollUp(1, 0x30, 0, 0, 24, 79);
    EXPECT_EQ(m.charAt(0, 0), 'L');
    EXPECT_EQ(m.attrAt(24, 40), 0x30);
    // A line count of 0 blanks the whole window instead of moving it. The window ends at row 23,
    // so the 30h row below must survive.
    m.scrollUp(0, 0x1F, 0, 0, 23, 79);
    EXPECT_EQ(m.charAt(0, 0), ' ');
    EXPECT_EQ(m.attrAt(23, 79), 0x1F);
    EXPECT_EQ(m.attrAt(24, 40), 0x30);  // row 24 outside the window
}

// --- standard output ------------------------------------------------------------

TEST(Machine, RedirectedStdoutLeavesTheScreen) {
    Config config;
    config.stdoutRedirected = true;
    Machine m(config);
    // Taken before any output, so that the comparison below shows redirected text touched no cell.
    const std::string before = m.screenText();
    m.setCursorPos(10, 29);
    writeAll(m, 1, "Printer ready?\r\n");
    m.charOut('\a');
    EXPECT_EQ(m.stdoutFile, "Printer ready?\r\n\a");
    // stdoutBytes collects standard output wherever it goes; stdoutFile fills only under
    // redirection, as the console test below shows with its empty string.
    EXPECT_EQ(m.stdoutBytes, m.stdoutFile);
    EXPECT_EQ(m.screenText(), before);
    // The BEL went to the file as a plain byte, so nothing rings.
    EXPECT_EQ(m.bells, 0u);
    EXPECT_EQ(m.cursorRow, 10);  // the cursor moved only by 02h
    EXPECT_EQ(m.cursorCol, 29);
    writeAll(m, 2, "E");  // standard error stays the console
    EXPECT_EQ(m.charAt(10, 29), 'E');
}

TEST(Machine, ConsoleStdoutGoesToTheScreen) {
    Machine m;
    m.setCursorPos(10, 29);
    writeAll(m, 1, "Hi\r\n");
    m.charOut('!');
    EXPECT_EQ(m.rowText(10).substr(29, 2), "Hi");
    // CR LF took the cursor from 10,31 to 11,0, and charOut carries on from there.
    EXPECT_EQ(m.charAt(11, 0), '!');
    EXPECT_EQ(m.stdoutBytes, "Hi\r\n!");
    EXPECT_EQ(m.stdoutFile, "");
}

// --- printer, files ---------------------------------------------------------------

TEST(Machine, PrinterFailsOnceItsLimitWouldBePassed) {
    Config config;
    config.printerFailAfter = 10;
    Machine m(config);
    std::string sink;
    m.printerSink = [&](const uint8_t* bytes, uint16_t count) {
        sink.append(reinterpret_cast<const char*>(bytes), count);
        return true;
    };
    struct Step { std::string bytes; bool ok; uint16_t result; };
    const Step steps[] = {{"123456", true, 6}, {"78901", false, 0x1D}, {"7890", true, 4}, {"x", false, 0x1D}};
    for (const Step& s : steps) {
        uint16_t r = 0;
        EXPECT_EQ(m.write(4, reinterpret_cast<const uint8_t*>(s.bytes.data()), uint16_t(s.bytes.size()), r), s.ok)
            << s.bytes;
        EXPECT_EQ(r, s.result) << s.bytes;
    }
    EXPECT_EQ(m.printer, "1234567890");
    EXPECT_EQ(sink, m.printer);
}

TEST(Machine, PrinterSinkThatRefusesFailsThatWriteAndTheRest) {
    Machine m;
    int calls = 0;
    m.printerSink = [&](const uint8_t*, uint16_t) { return ++calls == 1; };
    const std::pair<std::string, bool> steps[] = {{"1234", true}, {"5678", false}, {"9", false}};
    for (const auto& [bytes, ok] : steps) {
        uint16_t r = 0;
        EXPECT_EQ(m.write(4, reinterpret_cast<const uint8_t*>(bytes.data()), uint16_t(bytes.size()), r), ok) << bytes;
        EXPECT_EQ(r, ok ? bytes.size() : 0x1D) << bytes;
    }
    EXPECT_EQ(m.printer, "1234");
    EXPECT_EQ(calls, 2);  // the failed printer is not asked again
}

TEST(Machine, FullDiskGivesShortWrites) {
    TempDir dir;
    Config config;
    config.directory = dir.path;
    config.diskFreeBytes = 10;
    Machine m(config);
    uint16_t handle;
    ASSERT_TRUE(m.create("day07.txt", 0, handle));
    // Handles 0 to 4 are the standard DOS devices, so files start at 5.
    EXPECT_GE(handle, 5);
    // With 10 bytes free, the first write takes 6, the second gets the remaining 4 of its 6, and
    // the third gets 0. A full disk is not an error to DOS: the call succeeds, and only the count
    // tells.
    const std::pair<std::string, uint16_t> steps[] = {{"abcdef", 6}, {"ghijkl", 4}, {"mno", 0}};
    for (const auto& [bytes, count] : steps) {
        uint16_t r = 0;
        EXPECT_TRUE(m.write(handle, reinterpret_cast<const uint8_t*>(bytes.data()), uint16_t(bytes.size()), r));
        EXPECT_EQ(r, count) << bytes;
    }
    uint16_t error;
    EXPECT_TRUE(m.close(handle, error));
    // The file was created in lower case but is listed under its upper-case DOS name.
    EXPECT_EQ(m.filesWritten(), (std::map<std::string, std::string>{{"DAY07.TXT", "abcdefghij"}}));
    // Creating it again empties it and gives the space back.
    ASSERT_TRUE(m.create("DAY07.TXT", 0, handle));
    uint16_t r;
    writeAll(m, handle, "0123456789", &r);
    EXPECT_EQ(r, 10);
    // Read while the handle is still open, so written bytes must show up without a close.
    EXPECT_EQ(m.filesWritten()["DAY07.TXT"], "0123456789");
}

TEST(Machine, CreateTruncatesAndHandlesAreChecked) {
    TempDir dir;
    std::ofstream(dir.path / "DAY01.TXT") << "old content";
    Config config;
    config.directory = dir.path;
    Machine m(config);
    uint16_t handle, r, error;
    ASSERT_TRUE(m.create("DAY01.TXT", 0, handle));
    writeAll(m, handle, "new");
    EXPECT_EQ(m.filesWritten()["DAY01.TXT"], "new");
    EXPECT_TRUE(m.close(handle, error));
    // A closed handle is refused with error 6, invalid handle, returned where the count would be.
    // Handle 19 below was never opened and gets the same answer.
    EXPECT_FALSE(m.write(handle, reinterpret_cast<const uint8_t*>("x"), 1, r));
    EXPECT_EQ(r, 6);
    EXPECT_FALSE(m.close(handle, error));
    EXPECT_EQ(error, 6);
    EXPECT_FALSE(m.write(19, reinterpret_cast<const uint8_t*>("x"), 1, r));
    EXPECT_EQ(r, 6);
}

TEST(Machine, AFileCreatedReadOnlyCannotBeCreatedAgain) {
    TempDir dir;
    Config config;
    config.directory = dir.path;
    Machine m(config);
    uint16_t handle, error;
    ASSERT_TRUE(m.create("DAY01.TXT", 0, handle));
    ASSERT_TRUE(m.close(handle, error));
    ASSERT_TRUE(m.create("DAY01.TXT", 0x01, handle));  // read-only from now on
    writeAll(m, handle, "kept");  // the handle of the create still writes
    ASSERT_TRUE(m.close(handle, error));
    EXPECT_FALSE(m.create("day01.txt", 0, handle));
    EXPECT_EQ(handle, 5);  // access denied
    EXPECT_EQ(m.filesWritten()["DAY01.TXT"], "kept");
}

TEST(Machine, RefusedCreateAndClose) {
    TempDir dir;
    Config config;
    config.directory = dir.path;
    config.refuseCreate = true;
    config.refuseClose = true;
    Machine m(config);
    uint16_t result = 0;
    // A failed create puts the error code where the handle would go: 5, access denied. Nothing may
    // appear in the directory.
    EXPECT_FALSE(m.create("DAY01.TXT", 0, result));
    EXPECT_EQ(result, 5);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path));
    EXPECT_TRUE(m.filesWritten().empty());
    EXPECT_FALSE(m.close(5, result));
    EXPECT_EQ(result, 6);
}

// --- keyboard, Ctrl-C, idle polls ---------------------------------------------------

TEST(Machine, CtrlCEndsTheRunAtDosChecksButNotAt07h) {
    enum Service { Direct07, Input08, Status0B, CharOut02 };
    const std::pair<Service, bool> cases[] = {
        {Direct07, false}, {Input08, true}, {Status0B, true}, {CharOut02, true}};
    for (const auto& [service, breaks] : cases) {
        Machine m;
        m.setCursorPos(5, 0);
        m.pushKey(0x03);
        // The second key shows how much was consumed: one key left means that the 03h alone was
        // taken.
        m.pushKey('a');
        uint8_t c = 0;
        switch (service) {
        case Direct07: EXPECT_EQ(m.directInput(c), Wait::Ready); break;
        case Input08: m.input(c); break;
        // A status query normally takes no key, but here it must remove the 03h and end the run.
        case Status0B: m.inputStatus(); break;
        case CharOut02: m.charOut('z'); break;
        }
        EXPECT_EQ(m.brokenByCtrlC, breaks) << service;
        EXPECT_EQ(m.ended(), breaks) << service;
        EXPECT_EQ(m.pendingKeys(), 1u) << service;  // the 03h is gone either way
        if (breaks) {
            EXPECT_EQ(m.exitCode, 0) << service;
            // DOS echoes ^C at the cursor and then starts a new line, which puts the cursor at
            // 6,0. The blank after it shows that charOut's 'z' was not written.
            EXPECT_EQ(m.rowText(5).substr(0, 3), "^C ") << service;
            EXPECT_EQ(m.cursorRow, 6) << service;
            EXPECT_EQ(m.cursorCol, 0) << service;
        } else {
            // Service 07h makes no Ctrl-C check and hands the 03h over like another key.
            EXPECT_EQ(c, 0x03);
        }
    }
}

TEST(Machine, EmptyPollsInARowMakeTheProgramWaiting) {
    Config config;
    config.idlePolls = 4;
    Machine m(config);
    uint16_t count;
    int16_t dx, dy;
    // Three different services, one shared count: the keyboard status and both mouse queries each
    // add an empty poll. Three is one short of the limit of 4.
    m.inputStatus();
    m.mouseButtonPress(0, count);
    m.mouseMotion(dx, dy);
    EXPECT_FALSE(m.waiting());
    m.pushKey('k');  // found: the count starts again
    EXPECT_EQ(m.inputStatus(), 0xFF);
    uint8_t c;
    // Takes the 'k' out again, so that the polls after it come up empty.
    EXPECT_EQ(m.directInput(c), Wait::Ready);
    for (int i = 0; i < 3; ++i) m.inputStatus();
    EXPECT_FALSE(m.waiting());
    m.inputStatus();
    EXPECT_TRUE(m.waiting());
    m.clearWaiting();
    EXPECT_FALSE(m.waiting());
    EXPECT_EQ(m.input(c), Wait::Empty);  // a blocking read with no key waits at once
    EXPECT_TRUE(m.waiting());
}

// --- mouse -------------------------------------------------------------------------

TEST(Machine, MouseCountsPressesAndMotionUntilRead) {
    Machine m;
    uint16_t buttons, count;
    m.click(0);  // before the reset: forgotten
    EXPECT_EQ(m.mouseReset(buttons), 0xFFFF);
    EXPECT_EQ(buttons, 2);
    enum Action { None, TwoLeftClicks, PressRight, ReleaseRight };
    struct Step { Action action; uint16_t button, status, count; };
    const Step steps[] = {
        {None, 0, 0, 0},
        {TwoLeftClicks, 0, 0, 2},  // one query sees both presses
        {None, 0, 0, 0},           // and cleared them
        {PressRight, 1, 2, 1},     // held: status bit 1
        {None, 1, 2, 0},
        {None, 0, 2, 0},           // the status word holds both buttons
        {ReleaseRight, 1, 0, 0},
    };
    for (const Step& s : steps) {
        if (s.action == TwoLeftClicks) m.click(0), m.click(0);
        if (s.action == PressRight) m.pressButton(1);
        if (s.action == ReleaseRight) m.releaseButton(1);
        // The pointer difference is the step's index in the table, printed when a check fails.
        EXPECT_EQ(m.mouseButtonPress(s.button, count), s.status) << &s - steps;
        EXPECT_EQ(count, s.count) << &s - steps;
    }
    int16_t dx, dy;
    m.moveMouse(3, -8);
    m.moveMouse(1, -4);
    // Movements add up until they are read: 3 + 1 = 4 across and -8 - 4 = -12 down.
    m.mouseMotion(dx, dy);
    EXPECT_EQ(dx, 4);
    EXPECT_EQ(dy, -12);
    m.mouseMotion(dx, dy);  // cleared by the read
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
}

TEST(Machine, NoMouseDriverAnswersZeros) {
    Config config;
    config.mouse = false;
    Machine m(config);
    // Starting from 9 makes sure that the zero count is really written and not just left over.
    uint16_t buttons = 9, count = 9;
    EXPECT_EQ(m.mouseReset(buttons), 0);
    m.pressButton(0);
    m.moveMouse(0, 30);
    EXPECT_EQ(m.mouseButtonPress(0, count), 0);
    EXPECT_EQ(count, 0);
    int16_t dx, dy;
    m.mouseMotion(dx, dy);
    EXPECT_EQ(dy, 0);
}

// --- ports -------------------------------------------------------------------------

TEST(Machine, RetraceBitOnEverySecondRead) {
    Machine m;
    const uint8_t expected[] = {0x00, 0x09, 0x00, 0x09};
    // Only bit 3, vertical retrace, is compared. It is clear on the first read and set on the
    // second, so a loop that waits for either state ends after a read or two.
    for (uint8_t value : expected) EXPECT_EQ(m.portIn(0x3DA) & 0x08, value & 0x08);
    EXPECT_EQ(m.retraceReads, 4u);
    // Four reads saw the bit set twice, which counts as two waits.
    EXPECT_EQ(m.retraceWaits, 2u);
    m.portOut(0x3D8, 0x09);
    EXPECT_EQ(m.modeControl, 0x09);
    // The mode control port is write-only: the 09h just written does not read back, and the bus
    // gives FFh.
    EXPECT_EQ(m.portIn(0x3D8), 0xFF);
}

}  // namespace
