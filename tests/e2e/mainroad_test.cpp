// The main road on both builds: start-up on each adapter, the ends of the
// run, paging, the mouse, pause mode, the command tail and the hard copy run.
#include <gtest/gtest.h>

#include "views.h"

namespace e2e {
namespace {

const std::string kQuestion = "Printer ready? <y/n>: ";
const std::string kUsage =
    "\r\nA self-displaying scripture reading for one day.  This program file was generated with the tool "
    "VELLOXA.  Syntax:  ComFile [/s/c/p/h]   where /s=use std output,/c=wait for retrace,/p=pause mode,"
    "/h:hard copy.\r\nUnknown Parameter.";

std::vector<std::string> day6() { return records(shippedDocument(6)); }

TEST(StartAndEnd, EachAdapterSetsUpItsScreenAndEscLeavesItBlank) {
    struct Case {
        sim::Adapter adapter;
        bool colour;
    } cases[] = {{sim::Adapter::Vga, true}, {sim::Adapter::Cga, true},
                 {sim::Adapter::VgaMono, false}, {sim::Adapter::Mda, false}};
    // The colour flag picks the expectations. Page and status bar carry 1Fh on the colour adapters
    // and 07h on the monochrome ones. Border and mode control are 1 and 09h in colour and -1 in
    // monochrome, the same -1 that the hard copy runs further down expect for both.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour ? "colour" : "monochrome");
        Scenario s = shipped();
        s.config.adapter = c.adapter;
        s.then(checkpoint("first")).then(key(kEsc));
        Outcome o = runScenario(s);
        expectSameRuns(o);
        const Checkpoint& first = at(o.dos, "first");
        expectPage(first, day6(), 0, c.colour ? 0x1F : 0x07);
        expectStatusBar(first, false, c.colour ? 0x1F : 0x07);
        EXPECT_EQ(first.border, c.colour ? 1 : -1);
        EXPECT_EQ(first.modeControl, c.colour ? 0x09 : -1);
        EXPECT_EQ(first.cursorRow, 24);
        EXPECT_EQ(first.cursorCol, 78);
        EXPECT_FALSE(first.cursorVisible);
        expectEscEnd(at(o.dos, "end"));
        EXPECT_TRUE(at(o.dos, "end").cursorVisible);
    }
}

TEST(StartAndEnd, EveryCodeWithLowByte1BhEndsTheRun) {
    // Three different inputs reach the same end: the ESC character, the right button and a bare
    // scan code 1Bh. The PgDn before them moves the view first, so the exit is taken from the
    // middle of the document and not from its opening page.
    for (const Step& end : {key(kEsc), click(1), extended(0x1B)}) {
        Scenario s = shipped();
        s.then(extended(scan::PgDn)).then(end);
        Outcome o = runScenario(s);
        expectSameRuns(o);
        expectEscEnd(at(o.dos, "end"));
    }
}

TEST(StartAndEnd, AHiddenCursorComesBackHidden) {
    Scenario s = shipped();
    // The cursor is already hidden before the program starts. The viewer hides it while a page
    // shows, so its exit has to bring back the shape it found; simply switching the cursor on
    // would fail here.
    s.config.cursorStart = 0x20;
    s.config.cursorEnd = 0x00;
    s.then(key(kEsc));
    Outcome o = runScenario(s);
    expectSameRuns(o);
    EXPECT_FALSE(at(o.dos, "end").cursorVisible);
}

TEST(Paging, PgDnToTheLastLineOfDay06AndPgUpBack) {
    const std::vector<std::string> lines = day6();
    // Top line of the last page. One is taken off before dividing so that a full last page is not
    // followed by an empty one: 96 lines give 95 / 24 = 3 and a top of 72, while 97 lines give 96.
    const size_t last = (lines.size() - 1) / 24 * 24;
    Scenario s = shipped();
    for (size_t top = 24; top <= last; top += 24) s.then(extended(scan::PgDn)).then(checkpoint("down " + std::to_string(top)));
    // One PgDn too many must leave the view on the last page.
    s.then(extended(scan::PgDn)).then(checkpoint("past the end"));
    // The way up mirrors the loop that checks it below, and both must build the same checkpoint
    // names. The comparison with 24 keeps the unsigned subtraction from wrapping round below zero.
    for (size_t top = last; top > 0;) {
        top = top >= 24 ? top - 24 : 0;
        s.then(extended(scan::PgUp)).then(checkpoint("up " + std::to_string(top)));
    }
    s.then(extended(scan::PgUp)).then(checkpoint("up at the top"));
    Outcome o = runScenario(s);
    expectSameRuns(o);
    for (size_t top = 24; top <= last; top += 24) expectPage(at(o.dos, "down " + std::to_string(top)), lines, top);
    expectPage(at(o.dos, "past the end"), lines, last);
    for (size_t top = last; top > 0;) {
        top = top >= 24 ? top - 24 : 0;
        expectPage(at(o.dos, "up " + std::to_string(top)), lines, top);
    }
    expectPage(at(o.dos, "up at the top"), lines, 0);
}

TEST(Paging, EndHomeUpAndDown) {
    const std::vector<std::string> lines = day6();
    Scenario s = shipped();
    s.then(extended(scan::End)).then(checkpoint("end"))
        .then(extended(scan::Down)).then(checkpoint("end+1"))
        .then(extended(scan::Home)).then(checkpoint("home"))
        .then(extended(scan::Up)).then(checkpoint("up at 0"))
        .then(extended(scan::Down)).then(extended(scan::Down)).then(checkpoint("down 2"))
        .then(extended(scan::PgUp)).then(checkpoint("pgup from 2"));
    Outcome o = runScenario(s);
    expectSameRuns(o);
    // End shows a full last page, so its top is 24 before the line count. Down may still go past
    // that: the next view starts one line later and has 23 lines of text. The document must have
    // at least 24 lines for this arithmetic to hold.
    expectPage(at(o.dos, "end"), lines, lines.size() - 24);
    expectPage(at(o.dos, "end+1"), lines, lines.size() - 23);
    expectPage(at(o.dos, "home"), lines, 0);
    expectPage(at(o.dos, "up at 0"), lines, 0);
    expectPage(at(o.dos, "down 2"), lines, 2);
    expectPage(at(o.dos, "pgup from 2"), lines, 0);
}

TEST(Paging, DownStopsAtTheLastLineOfAShortDocument) {
    const std::vector<std::string> lines = numberedLines(10);
    Scenario s = handMade(lines);
    s.then(extended(scan::End)).then(checkpoint("end"));
    for (int i = 0; i < 10; ++i) s.then(extended(scan::Down));
    s.then(checkpoint("down at the last line")).then(extended(scan::PgDn)).then(checkpoint("pgdn"));
    Outcome o = runScenario(s);
    expectSameRuns(o);
    expectPage(at(o.dos, "end"), lines, 0);
    expectPage(at(o.dos, "down at the last line"), lines, 9);
    expectPage(at(o.dos, "pgdn"), lines, 9);
}

TEST(Paging, EveryKeyKeepsADocumentOfOneLineAtItsTop) {
    const std::vector<std::string> lines = {"alone"};
    Scenario s = handMade(lines);
    for (uint8_t code : {scan::PgDn, scan::PgUp, scan::Up, scan::Down, scan::Home, scan::End}) s.then(extended(code));
    // ESC after the checkpoint shows that the viewer still answers input once all the moves have
    // been refused.
    s.then(checkpoint("after every key")).then(key(kEsc));
    Outcome o = runScenario(s);
    expectSameRuns(o);
    expectPage(at(o.dos, "after every key"), lines, 0);
    expectEscEnd(at(o.dos, "end"));
}

TEST(Mouse, ButtonsAndMotionStandForKeys) {
    const std::vector<std::string> lines = day6();
    struct Case {
        const char* what;
        std::vector<Step> steps;
        // The PgDn before the steps puts the view at 24, which leaves room to move both ways. A
        // held left button gives 24 - 1 = 23, a released one 24 + 24 = 48, and 11 counts of
        // vertical motion move one line where 10 do not.
        size_t top;  // from a view at line 24
    } cases[] = {
        {"left button still down: Up", {press(0)}, 23},
        {"left button already released: PgDn", {click(0)}, 48},
        {"two clicks between polls: one PgDn", {click(0), click(0)}, 72},
        {"11 counts down: Down", {move(0, 11)}, 25},
        {"11 counts up: Up", {move(0, -11)}, 23},
        {"10 counts: nothing", {move(0, 10), move(0, -10)}, 24},
        {"sideways: nothing", {move(500, 0)}, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scenario s = shipped();
        s.then(extended(scan::PgDn)).then(c.steps).then(checkpoint("after"));
        Outcome o = runScenario(s);
        expectSameRuns(o);
        expectPage(at(o.dos, "after"), lines, c.top);
    }
}

TEST(Mouse, AWaitingKeyComesBeforeTheMouse) {
    // From line 24: PgDn first (48), then the held left button's Up (47).
    Scenario s = shipped();
    // withoutRun leaves the button press pending, so the program next wakes with both the press
    // and the second PgDn waiting for it.
    s.then(extended(scan::PgDn)).then(withoutRun(press(0))).then(extended(scan::PgDn)).then(checkpoint("after"));
    Outcome o = runScenario(s);
    expectSameRuns(o);
    expectPage(at(o.dos, "after"), day6(), 47);
}

TEST(PauseMode, ShowsAPageAtEveryEventAndEndsAfterTheLast) {
    const std::vector<std::string> lines = day6();
    // Pages rounded up: 49 lines give 72 / 24 = 3, the last page holding a single line.
    const size_t pages = (lines.size() + 23) / 24;
    Scenario s = shipped(6, " /p");
    s.then(checkpoint("page 1"));
    // A mix of characters, scan codes and a click, because in pause mode they all mean the next
    // page, even PgUp. The index p % 5 starts with the click for page 2 and wraps round after five
    // events.
    const Step events[] = {key('x'), extended(scan::PgUp), click(0), extended(scan::F1), key('f')};
    for (size_t p = 2; p <= pages; ++p) s.then(events[p % 5]).then(checkpoint("page " + std::to_string(p)));
    s.then(key('q'));
    Outcome o = runScenario(s);
    expectSameRuns(o);
    for (size_t p = 1; p <= pages; ++p) {
        const Checkpoint& c = at(o.dos, "page " + std::to_string(p));
        // Page p starts at line (p - 1) * 24, so page 3 starts at 48. These pages are checked with
        // expectDosPage, and the cursor is left at the top left corner.
        expectDosPage(c, lines, (p - 1) * 24);
        expectStatusBar(c, true);
        EXPECT_EQ(c.cursorRow, 0);
        EXPECT_EQ(c.cursorCol, 0);
    }
    expectBlankEnd(at(o.dos, "end"), 0, 0);
}

// Five lines are one page, so the first event already finishes the run. ESC also finishes it but
// by the other exit, which shows in the position given to expectBlankEnd: 24, 34 instead of 0, 0.
TEST(PauseMode, AShortDocumentEndsAtTheFirstEventAndEscTakesTheMainEnd) {
    const std::vector<std::string> lines = numberedLines(5);
    Scenario any = handMade(lines, " /p");
    any.then(checkpoint("page")).then(extended(scan::PgDn));
    Outcome o = runScenario(any);
    expectSameRuns(o);
    expectDosPage(at(o.dos, "page"), lines, 0);
    expectBlankEnd(at(o.dos, "end"), 0, 0);

    Scenario esc = handMade(lines, " /p");
    esc.then(key(kEsc));
    Outcome e = runScenario(esc);
    expectSameRuns(e);
    expectBlankEnd(at(e.dos, "end"), 24, 34);
}

TEST(StandardOutput, PagesGoThroughDosWithCrLfAfterRecordsUpTo79Bytes) {
    // Lengths on both sides of the limit. The 79-byte record gets a CR LF, but the 80-byte one
    // fills the row and gets none, so "z" follows it directly in the byte stream. The TAB goes out
    // as eight blanks.
    const std::vector<std::string> lines = {"\tTAB", std::string(79, 'a'), std::string(80, 'b'), "z"};
    Scenario s = handMade(lines, " /s");
    s.then(checkpoint("page"));
    Outcome o = runScenario(s);
    expectSameRuns(o);
    const Checkpoint& page = at(o.dos, "page");
    EXPECT_EQ(page.stdoutBytes,
              std::string(8, ' ') + "TAB\r\n" + std::string(79, 'a') + "\r\n" + std::string(80, 'b') + "z\r\n");
    expectStatusBar(page);
    EXPECT_EQ(page.cursorRow, 0);
    EXPECT_EQ(page.cursorCol, 0);
    EXPECT_EQ(page.border, 1);  // the screen set-up follows the adapter alone
}

// The tails show how the option is found: the first character is skipped, the second must be a
// slash and the third a lower-case letter, and the rest is ignored. So "x/s" and " /sabc" both
// select s, while "/s" fails because its slash comes too early. An empty tail or a single blank
// means no option.
TEST(CommandTail, OneOptionOrTheUsageBanner) {
    enum Mode { Plain, Usage, S, C, P, H };
    struct Case {
        const char* tail;
        Mode mode;
    } cases[] = {
        {"", Plain},      {" ", Plain},        {"  ", Usage},   {"\t", Usage},     {"  /s", Usage},
        {"/s", Usage},    {"x/s", S},          {" /S", Usage},  {" /s/c", S},      {" /sabc", S},
        {" /c", C},       {" /p", P},          {" /h", H},      {" /x", Usage},    {" -s", Usage},
        {" /", Usage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("tail \"") + c.tail + "\"");
        Scenario s = handMade({"ab\tc"}, c.tail);
        // Taken before any input. In the usage cases the program has already exited by then, which
        // is allowed because a checkpoint gives it nothing to read.
        s.then(checkpoint("started"));
        Outcome o = runScenario(s);
        expectSameRuns(o);
        const Checkpoint& started = at(o.dos, "started");
        switch (c.mode) {
        case Usage:
            EXPECT_EQ(started.stdoutBytes, kUsage);
            EXPECT_EQ(started.exitCode, 0);
            EXPECT_EQ(started.border, -1);
            EXPECT_TRUE(started.cursorVisible);
            break;
        case H:
            EXPECT_EQ(started.stdoutBytes, kQuestion);
            EXPECT_EQ(started.stop, sim::Stop::Waiting);
            EXPECT_TRUE(started.cursorVisible);
            break;
        case P:
            expectStatusBar(started, true);
            break;
        case S:
            // A TAB is eight blanks wherever it stands: "ab" is followed by all eight, not by the
            // six that would reach column 8.
            EXPECT_EQ(started.stdoutBytes, "ab" + std::string(8, ' ') + "c\r\n");
            expectStatusBar(started);
            break;
        case Plain:
        case C:
            EXPECT_EQ(started.stdoutBytes, "");
            // This record also fixes the retrace count below. Under /c it is 1 for the fill, 1 for
            // the page clear and 3 for a, b and c, which makes 5; the TAB adds none.
            expectPage(started, {"ab\tc"}, 0);
            // the start-up fill waits once; under /c the page clear once and each character cell
            EXPECT_EQ(started.retraceWaits, c.mode == C ? 5u : 1u);
            break;
        }
    }
}

TEST(HardCopy, PrintsTheRecordsAsStoredOnYesOnly) {
    // The explicit length of 7 keeps the zero byte and the word after it; without it the string
    // would end at the zero.
    const std::vector<std::string> lines = {"\ttitle", std::string("\t \0Book", 7), " "};
    std::string stored;
    // The expected printout keeps TABs and zero bytes as they are in the record, unlike Alt-H in
    // the viewer, which prints TABs expanded. Two form feeds close a finished printout.
    for (const std::string& l : lines) stored += l + "\r\n";
    struct Case {
        const char* what;
        Step answer;
        std::string printer;
    } cases[] = {
        {"y", key('y'), stored + "\f\f"},
        {"Y", key('Y'), stored + "\f\f"},
        {"n", key('n'), ""},
        {"Enter", key(kEnter), ""},
        {"ESC", key(kEsc), ""},
        {"left button", click(0), ""},
        {"scan code 59h", extended(0x59), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scenario s = handMade(lines, " /h");
        s.then(c.answer);
        Outcome o = runScenario(s);
        expectSameRuns(o);
        const Checkpoint& end = at(o.dos, "end");
        EXPECT_EQ(end.printer, c.printer);
        EXPECT_EQ(end.stdoutBytes, kQuestion);
        EXPECT_EQ(end.text[0], row(kQuestion));  // written where the cursor stood; nothing else drawn
        EXPECT_EQ(end.border, -1);
        EXPECT_EQ(end.modeControl, -1);
        EXPECT_TRUE(end.cursorVisible);
        EXPECT_EQ(end.exitCode, 0);
    }
}

// The printer gives out partway through the document. The message must follow the question
// directly on standard output, and the missing form feeds show that printing stopped at the error.
// The exit code is 0 even so.
TEST(HardCopy, AFailingPrinterEndsWithTheWriteErrorAndNoFormFeeds) {
    Scenario s = shipped(6, " /h");
    s.config.printerFailAfter = 300;
    s.then(key('y'));
    Outcome o = runScenario(s);
    expectSameRuns(o);
    const Checkpoint& end = at(o.dos, "end");
    EXPECT_LE(end.printer.size(), 300u);
    EXPECT_EQ(end.printer.find('\f'), std::string::npos);
    EXPECT_EQ(end.stdoutBytes, kQuestion + "DOS Write Error.\r\n");
    EXPECT_TRUE(end.cursorVisible);
    EXPECT_EQ(end.exitCode, 0);
}

}  // namespace
}  // namespace e2e
