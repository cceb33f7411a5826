// Find, repeat, the heading jumps, the match highlight and the page jump, on
// both builds.
#include <gtest/gtest.h>

#include "views.h"

namespace e2e {
namespace {

// 120 numbered lines; "key" stands on lines 4, 30 and 95, "only10" on line 10.
std::vector<std::string> keyLines() {
    std::vector<std::string> lines = numberedLines(120);
    lines[0] = "title";
    for (int n : {4, 30, 95}) lines[n] += " key";
    lines[10] += " only10";
    return lines;
}

// For patterns under twelve characters. The twelfth character ends the entry by itself, and the
// Enter added here would then reach the viewer as a key of its own.
std::vector<Step> find(const std::string& pattern) {
    std::vector<Step> steps = {key('f')};
    for (const Step& s : type(pattern)) steps.push_back(s);
    steps.push_back(key(kEnter));
    return steps;
}

std::vector<Step> downTo(int line) {
    std::vector<Step> steps = {extended(scan::Home)};
    for (int i = 0; i < line; ++i) steps.push_back(extended(scan::Down));
    return steps;
}

// The match's cells in the highlight and nothing else of its row; the
// cursor, hidden, on the match's row.
void expectMatch(const Checkpoint& c, int row, int column, int count, uint8_t highlight = 0x4E) {
    EXPECT_EQ(c.attrs[row].substr(column, count), std::string(count, char(highlight))) << c.name;
    // The row without the match's cells, joined together: finding the highlight value in it means
    // that the painting began too early or ran on too far.
    std::string rest = c.attrs[row].substr(0, column) + c.attrs[row].substr(column + count);
    EXPECT_EQ(rest.find(char(highlight)), std::string::npos) << c.name;
    EXPECT_EQ(c.cursorRow, row) << c.name;
    EXPECT_FALSE(c.cursorVisible) << c.name;
}

// A page with a match on it: the page's text, and its attributes but on the match.
void expectPageWithMatch(const Checkpoint& c, const std::vector<std::string>& lines, size_t top, int row,
                         int column, int count) {
    // Puts the normal text attribute 1Fh back over the match in a copy, so that the plain page
    // check can be used for the rest. This holds for colour pages only.
    Checkpoint unmarked = c;
    unmarked.attrs[row].replace(column, count, std::string(count, '\x1F'));
    expectPage(unmarked, lines, top);
    expectMatch(c, row, column, count);
}

TEST(Find, HitsFromTopLine10ThenRepeatWrapsOnceThenOnlyRings) {
    const std::vector<std::string> lines = keyLines();
    Scenario s = handMade(lines);
    s.then(downTo(10)).then(find("KEY")).then(checkpoint("line 30"))
        .then(key('r')).then(checkpoint("line 95"))
        .then(extended(scan::F8)).then(checkpoint("line 4 after the wrap"))
        .then(key('R')).then(checkpoint("bell"))
        .then(key('r')).then(checkpoint("bell again"));
    Outcome o = runScenario(s);
    expectSameRuns(o);
    const Checkpoint& hit30 = at(o.dos, "line 30");
    expectPageWithMatch(hit30, lines, 24, 6, 8, 3);
    EXPECT_EQ(hit30.cursorCol, 8);
    expectStatusBar(hit30);
    const Checkpoint& hit95 = at(o.dos, "line 95");
    expectPageWithMatch(hit95, lines, 72, 23, 8, 3);
    const Checkpoint& hit4 = at(o.dos, "line 4 after the wrap");
    expectPageWithMatch(hit4, lines, 0, 4, 7, 3);
    // The bell count runs on through the whole scenario, so the 1 and 2 below mean one new ring
    // for each further repeat.
    EXPECT_EQ(hit4.bells, 0u);
    const Checkpoint& bell = at(o.dos, "bell");
    expectPage(bell, lines, 0);  // no highlight: the whole page as drawn
    EXPECT_EQ(bell.bells, 1u);
    EXPECT_EQ(at(o.dos, "bell again").bells, 2u);
}

TEST(Find, NeitherTheTopLineNorLine0IsScanned) {
    const std::vector<std::string> lines = keyLines();
    Scenario s = handMade(lines);
    s.then(downTo(10)).then(find("only10")).then(checkpoint("top line"))
        .then(extended(scan::Home)).then(find("title")).then(checkpoint("line 0"));
    Outcome o = runScenario(s);
    expectSameRuns(o);
    expectPage(at(o.dos, "top line"), lines, 10);
    EXPECT_EQ(at(o.dos, "top line").bells, 1u);
    expectPage(at(o.dos, "line 0"), lines, 0);
    EXPECT_EQ(at(o.dos, "line 0").bells, 2u);
}

TEST(Find, AMatchLiesWithinOneRecord) {
    // Taken without the record boundary, "abc de" and "f ghi" would contain "def"; the ring shows
    // that the two are not joined.
    const std::vector<std::string> lines = {"t", "abc de", "f ghi"};
    Scenario s = handMade(lines);
    s.then(find("def")).then(checkpoint("across"));
    Outcome o = runScenario(s);
    expectSameRuns(o);
    EXPECT_EQ(at(o.dos, "across").bells, 1u);
}

TEST(Find, RepeatAfterPagingGoesOnAfterTheMatchAndDoesNotWrap) {
    const std::vector<std::string> lines = keyLines();
    Scenario s = handMade(lines);
    s.then(downTo(10)).then(find("key")).then(extended(scan::PgDn)).then(extended(scan::PgDn))
        .then(key('r')).then(checkpoint("line 95"))
        .then(extended(scan::PgUp)).then(key('r')).then(checkpoint("bell"));
    Outcome o = runScenario(s);
    expectSameRuns(o);
    expectPageWithMatch(at(o.dos, "line 95"), lines, 72, 23, 8, 3);
    expectPage(at(o.dos, "bell"), lines, 48);
    EXPECT_EQ(at(o.dos, "bell").bells, 1u);
}

TEST(Find, EmptyOrCancelledEntriesRunNoSearch) {
    const std::vector<std::string> lines = keyLines();
    Scenario s = handMade(lines);
    s.then(key('r')).then(checkpoint("repeat first"))
        .then(key('f')).then(checkpoint("prompt")).then(key(kEnter)).then(checkpoint("empty"))
        .then(key('r')).then(checkpoint("repeat after empty"))
        .then(key('F')).then(key('k')).then(key(kEsc)).then(checkpoint("cancelled"))
        .then(key('r')).then(checkpoint("repeat after cancel"))
        .then(key('f')).then(extended(scan::Up)).then(extended(scan::PgDn)).then(checkpoint("extended keys"))
        .then(key(kEnter)).then(checkpoint("extended keys dropped"));
    Outcome o = runScenario(s);
    expectSameRuns(o);
    // Up and PgDn are 00h 48h and 00h 51h: neither scan code is an H or a Q.
    const Checkpoint& typed = at(o.dos, "extended keys");
    EXPECT_EQ(typed.text[24].substr(34, 20), " Find:" + std::string(14, ' '));
    EXPECT_EQ(typed.cursorCol, 40);
    const Checkpoint& prompt = at(o.dos, "prompt");
    EXPECT_EQ(prompt.text[24].substr(34, 20), " Find:" + std::string(14, ' '));
    EXPECT_TRUE(prompt.cursorVisible);
    EXPECT_EQ(prompt.cursorCol, 40);
    for (const char* name :
         {"repeat first", "empty", "repeat after empty", "cancelled", "repeat after cancel", "extended keys dropped"}) {
        const Checkpoint& c = at(o.dos, name);
        expectPage(c, lines, 0);
        expectStatusBar(c);
        EXPECT_FALSE(c.cursorVisible) << name;
    }
    EXPECT_EQ(at(o.dos, "cancelled").bells, 0u);
    // The cancelled entry kept its "k": Repeat searches for it, over the empty
    // range no search has set yet, and rings.
    EXPECT_EQ(at(o.dos, "repeat after cancel").bells, 1u);
    EXPECT_EQ(at(o.dos, "extended keys dropped").bells, 1u);
}

TEST(Find, CaseFoldsAToZOnBothSidesAndNotTheirNeighbours) {
    // @ [ and ` { lie 20h apart as the letters do, just outside A-Z and a-z.
    struct Case {
        const char* pattern;
        const char* line;
        bool found;
    } cases[] = {
        {"a", "-A-", true},   {"A", "-a-", true},   {"z", "-Z-", true},   {"Z", "-z-", true},
        {"@", "-`-", false},  {"`", "-@-", false},  {"[", "-{-", false},  {"{", "-[-", false},
        {"@", "-@-", true},   {"`", "-`-", true},   {"[", "-[-", true},   {"{", "-{-", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("find ") + c.pattern + " in " + c.line);
        const std::vector<std::string> lines = {"t", c.line};
        Scenario s = handMade(lines);
        s.then(find(c.pattern)).then(checkpoint("after"));
        Outcome o = runScenario(s);
        expectSameRuns(o);
        const Checkpoint& after = at(o.dos, "after");
        EXPECT_EQ(after.bells, c.found ? 0u : 1u);
        if (c.found)
            expectPageWithMatch(after, lines, 0, 1, 1, 1);
        else
            expectPage(after, lines, 0);
    }
}

TEST(Find, TwelveCharactersEndTheEntryAndAreAllPainted) {
    const std::vector<std::string> lines = {"t", "\tab Twelve chars!x", "\tnothing"};
    Scenario s = handMade(lines);
    // No Enter follows: the pattern is exactly twelve characters long, and the last of them starts
    // the search.
    s.then(key('f')).then(type("TWELVE CHARS")).then(checkpoint("hit"));
    Outcome o = runScenario(s);
    expectSameRuns(o);
    const Checkpoint& hit = at(o.dos, "hit");
    expectMatch(hit, 1, 11, 12);  // index 4 after a TAB: column 11
    EXPECT_EQ(hit.text[1].substr(11, 12), "Twelve chars");
    EXPECT_EQ(hit.cursorCol, 4);  // the index in the record, not the screen column
}

TEST(Find, ToggleCodesTakeNoColumnOfTheHighlight) {
    // The literals are split because b and c are hex digits and would be taken into the \xE0
    // escape. The word "key" has index 6 in the record, but the two E0h codes show nothing, so it
    // appears at column 4.
    const std::vector<std::string> lines = {"t", "a\xE0" "b\xE0" "c key"};
    Scenario s = handMade(lines);
    s.then(find("key")).then(checkpoint("hit"));
    Outcome o = runScenario(s);
    expectSameRuns(o);
    expectMatch(at(o.dos, "hit"), 1, 4, 3);
}

TEST(Find, MonochromeHighlightIsF0AndStandardOutputIsPaintedToo) {
    struct Case {
        const char* what;
        sim::Adapter adapter;
        const char* tail;
        uint8_t highlight;
    } cases[] = {{"monochrome", sim::Adapter::VgaMono, "", 0xF0}, {"/s", sim::Adapter::Vga, " /s", 0x4E}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scenario s = handMade(keyLines(), c.tail);
        s.config.adapter = c.adapter;
        s.then(find("key")).then(checkpoint("hit"));
        Outcome o = runScenario(s);
        expectSameRuns(o);
        expectMatch(at(o.dos, "hit"), 4, 7, 3, c.highlight);
    }
}

// The heading records of DAY06, by line.
std::vector<size_t> headingLines(const std::vector<std::string>& lines) {
    std::vector<size_t> headings;
    // A heading has a zero byte at index 2. The size test comes first, so that shorter records are
    // not read past their end.
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].size() > 2 && lines[i][2] == '\0') headings.push_back(i);
    return headings;
}

TEST(HeadingJump, F2WalksTheHeadingsOfDay06InOrderAndWrapsToTheFirst) {
    const std::vector<std::string> lines = records(shippedDocument(6));
    const std::vector<size_t> headings = headingLines(lines);
    ASSERT_EQ(headings.size(), 4u);
    Scenario s = shipped();
    // One press more than there are headings: the fifth must lead back to the first, which the
    // remainder below works out as 4 % 4 = 0.
    for (size_t i = 0; i <= headings.size(); ++i) s.then(extended(scan::F2)).then(checkpoint("F2 " + std::to_string(i)));
    Outcome o = runScenario(s);
    expectSameRuns(o);
    for (size_t i = 0; i <= headings.size(); ++i) {
        size_t h = headings[i % headings.size()];
        const Checkpoint& c = at(o.dos, "F2 " + std::to_string(i));
        EXPECT_EQ(c.text[h % 24], row(expandTabs(lines[h]), '\0')) << c.name;
        expectMatch(c, int(h % 24), 9, 1);  // the heading mark, a blank cell at column 9
        EXPECT_EQ(c.bells, 0u);
    }
}

TEST(HeadingJump, F3MissesAndStepsBackToTheLineOfAPendingMatch) {
    const std::vector<std::string> lines = keyLines();
    Scenario s = handMade(lines);
    s.then(downTo(10)).then(extended(scan::F3)).then(checkpoint("no match pending"))
        .then(find("key")).then(extended(scan::F3)).then(checkpoint("after a hit on 30"))
        .then(extended(scan::End)).then(extended(scan::F3)).then(checkpoint("from the last page"));
    Outcome o = runScenario(s);
    expectSameRuns(o);
    expectPage(at(o.dos, "no match pending"), lines, 10);
    expectPage(at(o.dos, "after a hit on 30"), lines, 30);
    expectPage(at(o.dos, "from the last page"), lines, 96);
    EXPECT_EQ(at(o.dos, "from the last page").bells, 3u);
}

TEST(HeadingJump, F3LooksForFFhMarksWhichDay06HasNone) {
    Scenario s = shipped();
    s.then(extended(scan::F3)).then(extended(scan::F3)).then(checkpoint("F3 F3"));
    Outcome o = runScenario(s);
    expectSameRuns(o);
    expectPage(at(o.dos, "F3 F3"), records(shippedDocument(6)), 0);
    EXPECT_EQ(at(o.dos, "F3 F3").bells, 2u);
}

TEST(HeadingJump, AFindThatMissesAfterAHeadingHitLeavesThePage) {
    std::vector<std::string> lines = numberedLines(60);
    lines[30] = std::string("\t\0Chapter", 9);
    Scenario s = handMade(lines);
    s.then(extended(scan::F2)).then(checkpoint("heading")).then(find("nowhere")).then(checkpoint("miss"));
    Outcome o = runScenario(s);
    expectSameRuns(o);
    expectMatch(at(o.dos, "heading"), 6, 8, 1);
    expectPage(at(o.dos, "miss"), lines, 24);
    EXPECT_EQ(at(o.dos, "miss").bells, 1u);
}

TEST(HeadingJump, StartOnTheLastLineWrapsToLine0) {
    std::vector<std::string> lines = numberedLines(30);
    lines[29] += " key";
    Scenario s = handMade(lines);
    s.then(find("key")).then(extended(scan::F3)).then(checkpoint("F3"));
    Outcome o = runScenario(s);
    expectSameRuns(o);
    expectPage(at(o.dos, "F3"), lines, 0);
}

TEST(PageJump, DigitsOpenThePromptAndJumpToThePagesFirstLine) {
    const std::vector<std::string> lines = records(shippedDocument(6));
    const size_t pages = (lines.size() + 23) / 24;
    struct Case {
        const char* what;
        std::vector<Step> keys;  // after the opening digit
        size_t top;              // from a view at line 24
    } cases[] = {
        {"5 Enter", {key('5'), key(kEnter)}, 96},
        {"0 0 7: the third digit ends it", {key('0'), key('0'), key('7')}, 144},
        {"1 2 Backspace 3 Enter", {key('1'), key('2'), key(kBackspace), key('3'), key(kEnter)}, 288},
        {"letters and extended keys are dropped", {key('a'), extended(scan::PgDn), key('2'), key(kEnter)}, 24 * 1},
        {"an extended key's scan code is dropped with it", {extended(0x31), key('3'), key(kEnter)}, 48},
        {"page 0 stays", {key('0'), key(kEnter)}, 24},
        {"past the end stays", {key('9'), key('9'), key('9')}, 24},
        {"the last page", {type(std::to_string(pages))[0], type(std::to_string(pages))[1], key(kEnter)},
         (pages - 1) * 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scenario s = shipped();
        s.then(extended(scan::PgDn)).then(key('4')).then(c.keys).then(checkpoint("jumped"));
        Outcome o = runScenario(s);
        expectSameRuns(o);
        const Checkpoint& jumped = at(o.dos, "jumped");
        expectPage(jumped, lines, c.top);
        expectStatusBar(jumped);
        EXPECT_FALSE(jumped.cursorVisible);
    }
}

TEST(PageJump, ThePromptCoversColumns44To54AndEscCancels) {
    const std::vector<std::string> lines = records(shippedDocument(6));
    Scenario s = shipped();
    s.then(extended(scan::PgDn)).then(key('3')).then(checkpoint("open"))
        .then(key('1')).then(key('2')).then(checkpoint("two digits"))
        .then(key(kBackspace)).then(checkpoint("backspace"))
        .then(key('2')).then(key(kEsc)).then(checkpoint("cancelled"))
        .then(extended(scan::PgDn)).then(checkpoint("pgdn"))
        .then(key('z')).then(checkpoint("a letter"));
    Outcome o = runScenario(s);
    expectSameRuns(o);
    const std::string tail = " End   PgUp  \x18\x19  PgDn   ";
    const Checkpoint& open = at(o.dos, "open");
    // The prompt replaces 11 cells of the status bar: 44 before it, 11 of its own and the 24 of
    // tail make the 79 compared. The number is still blank, as the opening 3 was not entered.
    EXPECT_EQ(open.text[24].substr(0, 79), normalStatus().substr(0, 44) + " Page:     " + tail);
    EXPECT_EQ(open.attrs[24].substr(0, 79), std::string(79, '\x4E'));
    EXPECT_TRUE(open.cursorVisible);
    // " Page: " is 7 cells wide, so the first digit goes to column 44 + 7 = 51, and the cursor
    // moves one column with each digit typed or erased.
    EXPECT_EQ(open.cursorCol, 51);
    EXPECT_EQ(at(o.dos, "two digits").text[24].substr(44, 11), " Page: 12  ");
    EXPECT_EQ(at(o.dos, "two digits").cursorCol, 53);
    EXPECT_EQ(at(o.dos, "backspace").text[24].substr(44, 11), " Page: 1   ");
    EXPECT_EQ(at(o.dos, "backspace").cursorCol, 52);
    const Checkpoint& cancelled = at(o.dos, "cancelled");
    expectPage(cancelled, lines, 24);
    expectStatusBar(cancelled);
    EXPECT_FALSE(cancelled.cursorVisible);
    expectPage(at(o.dos, "pgdn"), lines, 48);
    expectPage(at(o.dos, "a letter"), lines, 48);
    expectStatusBar(at(o.dos, "a letter"));
}

}  // namespace
}  // namespace e2e
