// Scenarios on both builds: each must give the same checkpoints on the real
// .EXE under dosrun and on the host build, and those must be what the viewer
// is meant to show.
#include <gtest/gtest.h>

#include "scenario.h"

namespace e2e {
namespace {

const Checkpoint& at(const std::vector<Checkpoint>& checkpoints, const std::string& name) {
    for (const Checkpoint& c : checkpoints)
        if (c.name == name) return c;
    throw std::out_of_range("no checkpoint " + name);
}

// Rows 0-23 show the records from `top` on, in the normal attribute, on the
// 00h characters of the page clear.
void expectPage(const Checkpoint& c, const std::vector<std::string>& lines, size_t top) {
    for (size_t r = 0; r < 24; ++r) {
        std::string expected = top + r < lines.size() ? row(expandTabs(lines[top + r]), '\0') : row("", '\0');
        EXPECT_EQ(c.text[r], expected) << "row " << r;
        EXPECT_EQ(c.attrs[r], attrRow(0x1F)) << "row " << r;
    }
    EXPECT_EQ(c.attrs[24].substr(0, 79), attrRow(0x4E).substr(0, 79));
}

// After ESC: every cell blank in 07h, black border, 09h in 3D8h, cursor at 24,34, code 0.
void expectEscEnd(const Checkpoint& c) {
    for (int r = 0; r < 25; ++r) {
        EXPECT_EQ(c.text[r], row("")) << "row " << r;
        EXPECT_EQ(c.attrs[r], attrRow(0x07)) << "row " << r;
    }
    EXPECT_EQ(c.border, 0);
    EXPECT_EQ(c.modeControl, 0x09);
    EXPECT_EQ(c.cursorRow, 24);
    EXPECT_EQ(c.cursorCol, 34);
    EXPECT_EQ(c.stop, sim::Stop::Exited);
    EXPECT_EQ(c.exitCode, 0);
}

TEST(Scenario, Day06FirstPageThenEsc) {
    Scenario s;
    s.then(checkpoint("first page")).then(key(kEsc));
    Outcome o = runScenario(s);
    expectSameRuns(o);

    std::vector<std::string> lines = records(shippedDocument(6));
    const Checkpoint& first = at(o.dos, "first page");
    expectPage(first, lines, 0);
    EXPECT_EQ(first.border, 1);  // the background of 1Fh
    EXPECT_FALSE(first.cursorVisible);
    EXPECT_EQ(first.stop, sim::Stop::Waiting);
    EXPECT_GT(first.instructions, 0u);
    const Checkpoint& end = at(o.dos, "end");
    expectEscEnd(end);
    EXPECT_GT(end.instructions, first.instructions);
    EXPECT_EQ(at(o.host, "end").instructions, 0u);
}

TEST(Scenario, MouseScrollsAndItsRightButtonEnds) {
    Scenario s;
    s.then(move(0, 20)).then(checkpoint("a line down")).then(click(1));
    Outcome o = runScenario(s);
    expectSameRuns(o);
    expectPage(at(o.dos, "a line down"), records(shippedDocument(6)), 1);
    expectEscEnd(at(o.dos, "end"));
}

// A hand-made document: a toggle code switches to highlight A and back, and
// Alt-F answered with y writes DAY07.TXT.
TEST(Scenario, HandMadeDocumentWithToggleAndTextCopy) {
    const std::string title = "Title", toggled = "\tA\xE0" "B\xE0" "C", heading = std::string("\0Heading", 8);
    Scenario s;
    s.day = 7;
    for (const std::string& r : {title, toggled, heading}) {
        s.document.push_back(uint8_t(r.size()));
        s.document.insert(s.document.end(), r.begin(), r.end());
    }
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
