/*
 * Builds the documents and scenarios the tests run, and compares a checkpoint's screen with rows
 * put together here. The builders stack up: handMade starts from shipped and adds the bytes made
 * by documentOf. A running viewer's screen is checked in two parts, rows 0-23 as a page and row 24
 * as the status bar; after the end all 25 rows must be blank. The checks are non-fatal, so one
 * wrong row does not hide the others.
 */
#include "views.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace e2e {

// The result points into the vector passed in, which must outlive it. The first match wins; a
// missing name throws, which gtest reports as a failure.
const Checkpoint& at(const std::vector<Checkpoint>& checkpoints, const std::string& name) {
    for (const Checkpoint& c : checkpoints)
        if (c.name == name) return c;
    throw std::out_of_range("no checkpoint " + name);
}

std::vector<uint8_t> documentOf(const std::vector<std::string>& records) {
    std::vector<uint8_t> document;
    for (const std::string& r : records) {
        // The length is one byte, so a record can have at most 255: "Title" becomes 05h and its
        // five characters.
        document.push_back(uint8_t(r.size()));
        document.insert(document.end(), r.begin(), r.end());
    }
    return document;
}

std::vector<std::string> numberedLines(int n) {
    std::vector<std::string> lines;
    for (int i = 0; i < n; ++i) lines.push_back("line " + std::to_string(i));
    return lines;
}

Scenario shipped(int day, const std::string& tail) {
    Scenario s;
    s.day = day;
    s.config.commandTail = tail;
    return s;
}

Scenario handMade(const std::vector<std::string>& records, const std::string& tail) {
    Scenario s = shipped(7, tail);
    s.document = documentOf(records);
    return s;
}

void expectPage(const Checkpoint& c, const std::vector<std::string>& lines, size_t top, uint8_t textAttr) {
    for (size_t r = 0; r < 24; ++r) {
        std::string text = top + r < lines.size() ? expandTabs(lines[top + r]) : "";
        // Adding 80 cells and cutting at 80 fills the row: 11 characters give 11 cells of textAttr
        // and 69 of 1Fh.
        std::string attrs = std::string(text.size(), char(textAttr)) + std::string(80, '\x1F');
        EXPECT_EQ(c.text[r], row(text, '\0')) << c.name << ": row " << r;
        EXPECT_EQ(c.attrs[r], attrs.substr(0, 80)) << c.name << ": attributes of row " << r;
    }
}

void expectDosPage(const Checkpoint& c, const std::vector<std::string>& lines, size_t top, uint8_t clearAttr) {
    for (size_t r = 0; r < 24; ++r) {
        std::string text = top + r < lines.size() ? expandTabs(lines[top + r]) : "";
        EXPECT_EQ(c.text[r], row(text)) << c.name << ": row " << r;
        EXPECT_EQ(c.attrs[r], attrRow(clearAttr)) << c.name << ": attributes of row " << r;
    }
}

std::string normalStatus() {
    return " ESC:Exit   F1:Help   F/R:Find/Repeat   #:Page   Home   End   PgUp  \x18\x19  PgDn   ";
}

std::string pauseStatus() {
    // 26 + 41 + 12 characters make 79; column 79 is added by expectStatusBar.
    return " Press Any Key to Continue" + std::string(41, ' ') + "ESC to Quit ";
}

void expectStatusBar(const Checkpoint& c, bool pause, uint8_t fillAttr) {
    EXPECT_EQ(c.text[24], (pause ? pauseStatus() : normalStatus()) + " ") << c.name;
    EXPECT_EQ(c.attrs[24], std::string(79, '\x4E') + char(fillAttr)) << c.name;
}

void expectBlankEnd(const Checkpoint& c, int cursorRow, int cursorCol) {
    for (int r = 0; r < 25; ++r) {
        EXPECT_EQ(c.text[r], row("")) << c.name << ": row " << r;
        EXPECT_EQ(c.attrs[r], attrRow(0x07)) << c.name << ": attributes of row " << r;
    }
    EXPECT_EQ(c.border, 0) << c.name;
    EXPECT_EQ(c.modeControl, 0x09) << c.name;
    EXPECT_EQ(c.cursorRow, cursorRow) << c.name;
    EXPECT_EQ(c.cursorCol, cursorCol) << c.name;
    EXPECT_EQ(c.stop, sim::Stop::Exited) << c.name;
    EXPECT_EQ(c.exitCode, 0) << c.name;
}

}  // namespace e2e
