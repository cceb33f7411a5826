// Scenarios on both builds: each must give the same checkpoints on the real
// .EXE under dosrun and on the host build, and those must be what the viewer
// is meant to show.
#include <gtest/gtest.h>

#include "views.h"

namespace e2e {
namespace {

// The page and the status bar as a checkpoint must show them.
void expectPageAndStatus(const Checkpoint& c, const std::vector<std::string>& lines, size_t top) {
    expectPage(c, lines, top);
    expectStatusBar(c);
}

TEST(Scenario, Day06FirstPageThenEsc) {
    Scenario s;
    s.then(checkpoint("first page")).then(key(kEsc));
    Outcome o = runScenario(s);
    expectSameRuns(o);

    std::vector<std::string> lines = records(shippedDocument(6));
    const Checkpoint& first = at(o.dos, "first page");
    expectPageAndStatus(first, lines, 0);
    EXPECT_EQ(first.border, 1);  // the background of 1Fh
    EXPECT_FALSE(first.cursorVisible);
    EXPECT_EQ(first.stop, sim::Stop::Waiting);
    EXPECT_GT(first.instructions, 0u);
    const Checkpoint& end = at(o.dos, "end");
    expectEscEnd(end);
    EXPECT_GT(end.instructions, first.instructions);
}

TEST(Scenario, MouseScrollsAndItsRightButtonEnds) {
    Scenario s;
    s.then(move(0, 20)).then(checkpoint("a line down")).then(click(1));
    Outcome o = runScenario(s);
    expectSameRuns(o);
    expectPageAndStatus(at(o.dos, "a line down"), records(shippedDocument(6)), 1);
    expectEscEnd(at(o.dos, "end"));
}

// A hand-made document: a toggle code switches to highlight A and back, and
// Alt-F answered with y writes DAY07.TXT.
TEST(Scenario, HandMadeDocumentWithToggleAndTextCopy) {
    const std::string title = "Title", toggled = "\tA\xE0" "B\xE0" "C", heading = std::string("\0Heading", 8);
    Scenario s;
    s.day = 7;
    s.document = documentOf({title, toggled, heading});
    s.then(checkpoint("page")).then(extended(scan::AltF)).then(key('y')).then(checkpoint("copied")).then(key(kEsc));
    Outcome o = runScenario(s);
    expectSameRuns(o);

    const Checkpoint& page = at(o.dos, "page");
    EXPECT_EQ(page.text[0], row(title, '\0'));
    EXPECT_EQ(page.text[1], row("        ABC", '\0'));
    EXPECT_EQ(page.text[2], row(heading, '\0'));
    EXPECT_EQ(page.attrs[1].substr(8, 3), "\x1F\x20\x1F");
    const Checkpoint& copied = at(o.dos, "copied");
    EXPECT_EQ(copied.files, (std::map<std::string, std::string>{{"DAY07.TXT", textCopy(s.document)}}));
    EXPECT_EQ(copied.stop, sim::Stop::Waiting);
    expectEscEnd(at(o.dos, "end"));
}

TEST(Scenario, RejectedTailPrintsTheUsageAndLeavesTheScreen) {
    Scenario s;
    s.config.commandTail = " /x";
    Outcome o = runScenario(s);
    expectSameRuns(o);
    const Checkpoint& end = at(o.dos, "end");
    const std::string unknown = "Unknown Parameter.";
    ASSERT_GE(end.stdoutBytes.size(), unknown.size());
    EXPECT_EQ(end.stdoutBytes.substr(end.stdoutBytes.size() - unknown.size()), unknown);
    EXPECT_EQ(end.stdoutBytes.substr(0, 2), "\r\n");
    EXPECT_EQ(end.border, -1);
    EXPECT_EQ(end.modeControl, -1);
    EXPECT_EQ(end.exitCode, 0);
}

TEST(Scenario, HardCopyPrintsTheRecordsAsStored) {
    Scenario s;
    s.config.commandTail = " /h";
    s.then(key('y'));
    Outcome o = runScenario(s);
    expectSameRuns(o);
    std::string expected;
    for (const std::string& r : records(shippedDocument(6))) expected += r + "\r\n";
    const Checkpoint& end = at(o.dos, "end");
    EXPECT_EQ(end.printer, expected + "\f\f");
    EXPECT_EQ(end.stdoutBytes, "Printer ready? <y/n>: ");
    EXPECT_EQ(end.exitCode, 0);
}

}  // namespace
}  // namespace e2e
