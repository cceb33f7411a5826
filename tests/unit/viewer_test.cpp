// The top-line clamp, tab expansion and the attribute rules of drawing, each
// on the host build with a document made here.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host_runner.h"
#include "viewer.h"

namespace {

// The 39-byte header as the build patches it, then the records.
std::vector<uint8_t> dayOf(const std::vector<std::string>& records) {
    ImageHeader header = kInitialImageHeader;
    header.lineCount = uint16_t(records.size());
    std::vector<uint8_t> day(sizeof header);
    std::memcpy(day.data(), &header, sizeof header);
    for (const std::string& r : records) {
        // The length goes into one byte, so a record made here can hold at most 255 bytes if the
        // prefix is to match its text.
        day.push_back(uint8_t(r.size()));
        day.insert(day.end(), r.begin(), r.end());
    }
    return day;
}

// Runs the program up to its first wait for input while constructing, then drops the runner and
// keeps the machine, so tests read the screen and standard output as the first page left them.
struct FirstPage {
    sim::Machine machine;
    explicit FirstPage(const std::vector<std::string>& records, sim::Config config = {}) : machine(config) {
        sim::HostRunner runner(machine, dayOf(records));
        EXPECT_EQ(runner.run().stop, sim::Stop::Waiting);
    }
};

// With 385 lines the last valid top line is 384, so 385 and above keep the current 10, while
// negative candidates give 0 rather than the old view.
TEST(ClampTopLine, KeepsTheViewWhenTheCandidateLeavesTheDocument) {
    imageHeader.lineCount = 385;
    state.topLine = 10;
    struct Case {
        int16_t candidate;
        uint16_t expected;
    } cases[] = {{0, 0}, {24, 24}, {384, 384}, {385, 10}, {409, 10}, {-1, 0}, {-24, 0}, {32767, 10}};
    for (const Case& c : cases) EXPECT_EQ(clampTopLine(c.candidate), c.expected) << c.candidate;
}

// In the second case E1h replaces A with B at once, and the next E1h drops to the normal 1Fh, not
// back to A.
TEST(Drawing, ToggleCodesSwitchAttributesWithoutNesting) {
    // E0h A (20h), E1h B (50h), E2h C (07h); normal 1Fh on colour.
    struct Case {
        // Literals are split where a letter follows a toggle code, because a hex escape takes in
        // all the hex digits after it and would swallow a, b or c.
        const char* record;
        std::vector<uint8_t> attributes;  // of the cells drawn, in order
    } cases[] = {
        {"a\xE0" "b\xE0" "c", {0x1F, 0x20, 0x1F}},
        {"\xE0" "a\xE1" "b\xE1" "c", {0x20, 0x50, 0x1F}},
        {"\xE1" "a\xE0" "b\xE0" "c", {0x50, 0x20, 0x1F}},
        {"\xE2" "a\xE2" "b", {0x07, 0x1F}},
        {"\xE0\t", {0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20}},
    };
    for (const Case& c : cases) {
        FirstPage page({c.record});
        for (size_t i = 0; i < c.attributes.size(); ++i)
            EXPECT_EQ(page.machine.attrAt(0, int(i)), c.attributes[i]) << c.record << " cell " << i;
        EXPECT_EQ(page.machine.attrAt(0, int(c.attributes.size())), 0x1F) << c.record;
        EXPECT_EQ(page.machine.charAt(0, int(c.attributes.size())), 0x00) << "the clear leaves NUL cells";
    }
}

TEST(Drawing, AHighlightCarriesOverToTheNextLineOfThePage) {
    FirstPage page({"\xE0" "a", "b"});
    EXPECT_EQ(page.machine.attrAt(1, 0), 0x20);
}

// The page starts in 07h, which equals C's attribute, so E2h counts as switching C off and b gets
// 1Fh.
TEST(Drawing, MonochromePagesStartIn07hSoToggleCReturnsToNormal) {
    sim::Config mono;
    mono.adapter = sim::Adapter::VgaMono;
    FirstPage page({"a\xE2" "b"}, mono);
    EXPECT_EQ(page.machine.textSegment(), 0xB000);
    EXPECT_EQ(page.machine.attrAt(0, 0), 0x07);
    EXPECT_EQ(page.machine.attrAt(0, 1), 0x1F);
}

// 80 of the 85 x fill row 0 and 5 spill into row 1, where yy covers the first two and leaves three
// x before an untouched NUL cell.
TEST(Drawing, ARecordWiderThanARowRunsOnAndTheNextRecordWritesOverIt) {
    FirstPage page({std::string(85, 'x'), "yy"});
    EXPECT_EQ(page.machine.rowText(1).substr(0, 6), std::string("yy") + "xxx" + '\0');
}

// A tab adds eight blanks whatever the column, so a, tab, b, tab gives 18 characters, not the 16
// that tab stops would give.
TEST(ExpandTabs, EveryTabIsEightBlanksWherever) {
    struct Case {
        std::string record, expanded;
    } cases[] = {
        {"\t", std::string(8, ' ')},
        {"ab", "ab"},
        {"a\tb\t", "a" + std::string(8, ' ') + "b" + std::string(8, ' ')},
        {std::string("\t \0x", 4), std::string(9, ' ') + std::string("\0x", 2)},
    };
    for (const Case& c : cases) {
        sim::Config config;
        config.commandTail = " /s";
        FirstPage page({c.record}, config);
        EXPECT_EQ(page.machine.stdoutBytes, c.expanded + "\r\n");
    }
}

}  // namespace
