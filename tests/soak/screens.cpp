#include "screens.h"

#include <algorithm>
#include <cstdio>

#include "views.h"

namespace soak {

namespace {

constexpr int kColumns = 80, kPageRows = 24, kStatusRow = 24;
constexpr uint8_t kTab = 0x09, kBlank = 0x20;

// The character is the low byte and the attribute the high one, as in text-mode video memory: 41h
// in 07h gives 0741h.
uint16_t cellOf(uint8_t ch, uint8_t attr) { return uint16_t(ch | attr << 8); }
uint16_t cellAt(const sim::Machine& m, int row, int col) { return cellOf(m.charAt(row, col), m.attrAt(row, col)); }

std::string describeCell(uint16_t cell) {
    char s[32];
    std::snprintf(s, sizeof s, "%02Xh in %02Xh", cell & 0xFF, cell >> 8);
    return s;
}

std::string hexByte(uint8_t b) {
    char s[8];
    std::snprintf(s, sizeof s, "%02Xh", b);
    return s;
}

// Takes the expected cell before the one found, though the message names them the other way round.
// Both are plain uint16_t, so swapped arguments would compile.
std::string mismatch(const char* what, int row, int col, uint16_t expected, uint16_t got) {
    return std::string(what) + ": row " + std::to_string(row) + ", column " + std::to_string(col) + " holds " +
           describeCell(got) + ", not " + describeCell(expected);
}

// The page area as a clear leaves it, before any record is drawn.
uint16_t clearedCell(const Look& look) {
    return look.direct ? cellOf(0x00, look.header.normalAttribute) : cellOf(kBlank, look.clearAttribute());
}

// Row 24 as the status bar leaves it: 79 cells of text in statusAttribute,
// then column 79 as the start-up fill or clear left it.
std::vector<uint16_t> statusRow(const Look& look) {
    // The text has to be 79 characters long for the blank added below to land in column 79;
    // checkStatusRow indexes this row by column up to 79.
    std::string text = look.pause ? e2e::pauseStatus() : e2e::normalStatus();
    std::vector<uint16_t> row;
    for (char c : text) row.push_back(cellOf(uint8_t(c), look.header.statusAttribute));
    row.push_back(cellOf(kBlank, look.clearAttribute()));
    return row;
}

// A prompt on row 24: its text from `start`, the typed characters from `input`.
struct Prompt {
    Shown shown;
    int start;
    const char* label;  // from start to input
    int input, end;     // the first typed character's column, the prompt's last
    // The field ends before the prompt does: page digits take columns 51 to 53 of a prompt ending
    // at 54, find characters 40 to 51 of one ending at 53.
    int room;           // characters the entry takes
    uint8_t lowest, highest;
};
const Prompt kPrompts[] = {
    {Shown::PagePrompt, 44, " Page: ", 51, 54, 3, '0', '9'},
    {Shown::FindPrompt, 34, " Find:", 40, 53, 12, 0x20, 0x7F},
};

bool labelAt(const sim::Machine& m, const Prompt& p) {
    for (int i = 0; p.label[i]; ++i)
        if (m.charAt(kStatusRow, p.start + i) != uint8_t(p.label[i])) return false;
    return true;
}

// Row 24 and the cursor; sets `shown` to the prompt that stands there.
std::string checkStatusRow(const sim::Machine& m, const Look& look, Shown& shown) {
    std::vector<uint16_t> base = statusRow(look);
    const Prompt* prompt = nullptr;
    // Pause mode has no prompts, so a label is not looked for there and the cursor must be hidden.
    for (const Prompt& p : kPrompts)
        if (!look.pause && labelAt(m, p)) prompt = &p;
    // The cursor shape found at start-up while a prompt waits, else hidden.
    bool shapeFound = m.cursorStart == m.config().cursorStart && m.cursorEnd == m.config().cursorEnd;
    bool hidden = m.cursorStart == 0x20 && m.cursorEnd == 0x00;
    // A run may start with the shape 20h 00h. Both flags are then true, and this test passes with
    // or without a prompt.
    if (prompt ? !shapeFound : !hidden)
        return std::string("cursor shape ") + hexByte(m.cursorStart) + " " + hexByte(m.cursorEnd) + " with " +
               (prompt ? name(prompt->shown) : "no prompt") + " on row 24";
    if (prompt) shown = prompt->shown;
    for (int col = 0; col < kColumns; ++col) {
        uint16_t got = cellAt(m, kStatusRow, col);
        // Inside the prompt just the attribute is compared here. The label has matched already,
        // and the typed characters are checked below once the cursor position is known to be
        // valid.
        if (prompt && col >= prompt->start && col <= prompt->end) {
            if ((got >> 8) != look.header.statusAttribute)
                return mismatch("prompt", kStatusRow, col, base[col], got);
            continue;
        }
        if (got != base[col]) return mismatch("status bar", kStatusRow, col, base[col], got);
    }
    if (!prompt) return {};
    // Waiting, so the entry has room left: the cursor stands behind the last
    // character typed, and blanks follow up to the prompt's end.
    int last = prompt->input + prompt->room - 1;  // the entry ends with its last character
    // With 11 find characters typed the cursor stands at column 51, the last one allowed; a
    // twelfth would end the entry, so no wait can show the cursor at 52.
    if (m.cursorRow != kStatusRow || m.cursorCol < prompt->input || m.cursorCol > last)
        return std::string(name(prompt->shown)) + ": the cursor waits at row " + std::to_string(m.cursorRow) +
               ", column " + std::to_string(m.cursorCol);
    for (int col = prompt->input; col <= prompt->end; ++col) {
        uint8_t c = m.charAt(kStatusRow, col);
        bool ok = col < m.cursorCol ? c >= prompt->lowest && c <= prompt->highest : c == kBlank;
        if (!ok) {
            char s[96];
            std::snprintf(s, sizeof s, "%s: column %d holds %02Xh with the cursor at column %d", name(prompt->shown),
                          col, c, m.cursorCol);
            return s;
        }
    }
    return {};
}

// Rows 0-23 against the page, but for the help box corner (when `box`) and one
// match highlight.
std::string checkPageArea(const sim::Machine& m, const Look& look, const Cells& page, bool box) {
    const uint8_t match = look.matchAttribute();
    int index = 0, firstPainted = -1;
    for (int row = 0; row < kPageRows; ++row)
        for (int col = 0; col < kColumns; ++col) {
            // The box covers this corner, which checkHelpBox compares on its own.
            if (box && row <= 16 && col <= 40) continue;
            uint16_t expected = page[size_t(row * kColumns + col)], got = cellAt(m, row, col);
            if (got != expected) {
                // A highlight changes the attribute and leaves the character alone, so another
                // character, or an attribute other than the match one, is a real difference.
                if ((got & 0xFF) != (expected & 0xFF) || (got >> 8) != match)
                    return mismatch("page", row, col, expected, got);
                if (firstPainted < 0) firstPainted = index;
                // Twelve is the most a find entry takes. If the first painted cell has index 100,
                // painted cells are accepted up to 111. The index runs on from row to row, so a
                // highlight may cross a row end.
                if (index - firstPainted >= 12)
                    return mismatch("page, past 12 cells of highlight", row, col, expected, got);
            }
            ++index;
        }
    return {};
}

std::string checkHelpBox(const sim::Machine& m, const Look& look) {
    // The box has one attribute throughout, text and blank margin alike.
    const uint8_t attr = look.colour ? look.header.highlightAttributeC : 0x0F;
    for (int row = 0; row <= 16; ++row)
        for (int col = 0; col <= 40; ++col) {
            // 16 lines of 39 characters, each followed by CR LF.
            uint8_t ch = row < 16 && col < 39 ? uint8_t(helpBoxText.c[row * 41 + col]) : kBlank;
            // Each text line takes 41 bytes with its CR LF, so row 2, column 3 comes from offset
            // 85. Columns 39 and 40 and the whole of row 16 are expected blank.
            if (cellAt(m, row, col) != cellOf(ch, attr))
                return mismatch("help box", row, col, cellOf(ch, attr), cellAt(m, row, col));
        }
    return {};
}

struct Question {
    int column;
    std::string text;
    bool textCopy;
};
std::vector<Question> questions() {
    return {{29, std::string(texts.printerQuestionText.c, sizeof texts.printerQuestionText), false},
            {5, std::string(texts.textCopyQuestionText.c, sizeof texts.textCopyQuestionText), true}};
}

// The cleared page area with `text` written through the console from row 10,
// `column` on, into the cells' own attribute; gives the cell after the text.
Cells questionArea(const Look& look, int column, const std::string& text, size_t* after) {
    Cells area(size_t(kPageRows * kColumns), clearedCell(look));
    size_t at = size_t(10 * kColumns + column);
    for (char c : text) {
        // Only the character is replaced. A console write keeps the attribute that the clear gave
        // the cell, and the comparison relies on that.
        area[at] = uint16_t((area[at] & 0xFF00) | uint8_t(c));
        ++at;
    }
    if (after) *after = at;
    return area;
}

std::string compareArea(const sim::Machine& m, const Cells& area, const char* what) {
    for (int row = 0; row < kPageRows; ++row)
        for (int col = 0; col < kColumns; ++col)
            if (cellAt(m, row, col) != area[size_t(row * kColumns + col)])
                return mismatch(what, row, col, area[size_t(row * kColumns + col)], cellAt(m, row, col));
    return {};
}

bool questionAt(const sim::Machine& m, const Question& q) {
    // Characters alone identify the question; a wrong attribute is left for compareArea to report,
    // rather than making the question go unrecognised.
    for (size_t i = 0; i < q.text.size(); ++i)
        if (m.charAt(10, q.column + int(i)) != uint8_t(q.text[i])) return false;
    return true;
}

// Folds ASCII letters only, so bytes from 80h up must match exactly.
uint8_t fold(uint8_t c) { return c >= 'A' && c <= 'Z' ? c | 0x20 : c; }

std::string checkMatch(const sim::Machine& m, const Look& look, size_t top, const Match& match, bool visible) {
    size_t line = top + match.row;
    if (top % kPageRows || match.row >= size_t(kPageRows) || line == 0 || line >= look.records.size())
        return "a match is pending on row " + std::to_string(match.row) + " of the page from line " + std::to_string(top);
    const std::string& record = look.records[line];
    // Keeps the comparison below inside the record and rejects an empty pattern.
    if (match.pattern.empty() || match.index + match.pattern.size() > record.size())
        return "the pending match does not fit in line " + std::to_string(line);
    for (size_t i = 0; i < match.pattern.size(); ++i)
        if (fold(uint8_t(record[match.index + i])) != fold(uint8_t(match.pattern[i])))
            return "line " + std::to_string(line) + " does not hold the pattern at index " + std::to_string(match.index);
    // Under a prompt, box or question the highlight may be covered, so the stored match is checked
    // but not its cells.
    if (!visible) return {};
    // The column at which the page drew the match's first byte.
    const ImageHeader& h = look.header;
    size_t col = 0;
    for (size_t i = 0; i < match.index; ++i) {
        uint8_t b = uint8_t(record[i]);
        // A match at index 3 behind a TAB and two letters starts at column 8 + 1 + 1 = 10.
        col += b == kTab ? 8 : (b == h.toggleCodeA || b == h.toggleCodeB || b == h.toggleCodeC) ? 0 : 1;
    }
    for (size_t i = 0; i < match.pattern.size(); ++i) {
        size_t cell = match.row * kColumns + col + i;
        // Dividing the running cell number lets a match go on in the next row: row 3, column 78
        // plus 2 is cell 320, which is row 4, column 0.
        int row = int(cell / kColumns), c = int(cell % kColumns);
        if (m.attrAt(row, c) != look.matchAttribute())
            return mismatch("the pending match", row, c, cellOf(m.charAt(row, c), look.matchAttribute()), cellAt(m, row, c));
    }
    return {};
}

}  // namespace

Cells referencePage(const Look& look, size_t top) {
    Cells cells(size_t(kPageRows * kColumns), clearedCell(look));
    const ImageHeader& h = look.header;
    const uint8_t pairs[3][2] = {{h.toggleCodeA, h.highlightAttributeA},
                                 {h.toggleCodeB, h.highlightAttributeB},
                                 {h.toggleCodeC, h.highlightAttributeC}};
    // Declared outside the line loop, so a highlight left on at the end of one record carries over
    // into the next.
    uint8_t inForce = look.clearAttribute();
    // The subtraction is unsigned, so top must not exceed the number of records. On a short last
    // page the rows left over stay cleared.
    size_t lines = std::min<size_t>(kPageRows, look.records.size() - top);
    for (size_t i = 0; i < lines; ++i) {
        size_t at = i * kColumns;
        auto put = [&](uint8_t ch) {
            // Cells past the page's end are dropped. A record longer than 80 cells runs into the
            // next row, where the next record then writes over it. Without direct output the cell
            // keeps its cleared attribute.
            if (at < cells.size())
                cells[at] = look.direct ? cellOf(ch, inForce) : uint16_t((cells[at] & 0xFF00) | ch);
            ++at;
        };
        for (char byte : look.records[top + i]) {
            uint8_t b = uint8_t(byte);
            if (b == kTab) {
                // A TAB is always eight blanks, not a move to the next tab stop.
                for (int k = 0; k < 8; ++k) put(kBlank);
                continue;
            }
            const uint8_t(*pair)[2] = std::find_if(std::begin(pairs), std::end(pairs),
                                                   [&](const uint8_t(&p)[2]) { return p[0] == b; });
            // Toggle codes take no cell in direct output; on the console path they are drawn like
            // other bytes.
            if (look.direct && pair != std::end(pairs)) {
                // A code switches its own attribute off but replaces another one. With three
                // different attributes, A B A gives A's, then B's, then A's again, without passing
                // through normal.
                inForce = inForce == (*pair)[1] ? h.normalAttribute : (*pair)[1];
                continue;
            }
            put(b);
        }
    }
    return cells;
}

const char* name(Shown s) {
    static const char* const names[] = {"page", "page prompt", "find prompt", "help box", "question"};
    // Indexed by the enumerator's value, so the names must stay in the order of Shown.
    return names[int(s)];
}

Verdict checkWaiting(const sim::Machine& m, const Look& look, size_t top, const Match* pending) {
    Verdict v;
    v.problem = checkStatusRow(m, look, v.shown);
    if (!v.problem.empty()) return v;
    const Question* asked = nullptr;
    std::vector<Question> all = questions();
    if (v.shown == Shown::Page) {
        for (const Question& q : all)
            if (questionAt(m, q)) asked = &q;
        if (asked) {
            v.shown = Shown::Question;
            v.textCopy = asked->textCopy;
        } else if (m.charAt(0, 0) == 0xDA && m.charAt(0, 38) == 0xBF)
            v.shown = Shown::HelpBox;
    }
    // The find entry writes its pattern field as it goes.
    if (pending && v.shown != Shown::FindPrompt) v.problem = checkMatch(m, look, top, *pending, v.shown == Shown::Page);
    if (!v.problem.empty()) return v;
    if (asked) {
        v.problem = compareArea(m, questionArea(look, asked->column, asked->text, nullptr), "question");
        return v;
    }
    if (v.shown == Shown::HelpBox) v.problem = checkHelpBox(m, look);
    if (v.problem.empty()) v.problem = checkPageArea(m, look, referencePage(look, top), v.shown == Shown::HelpBox);
    return v;
}

Ending checkEnd(const sim::Machine& m, const Look& look, bool faultArmed) {
    Ending e;
    // An empty exitCode also compares unequal to 0, so this branch covers both a program still
    // running and one that ended with an error.
    if (m.exitCode != 0) {
        e.problem = m.exitCode ? "exit code " + std::to_string(*m.exitCode) : "the program has not ended";
        return e;
    }
    // A Ctrl-C end is accepted as it stands; screen, cursor and border are not compared.
    if (m.brokenByCtrlC) {
        e.how = "Ctrl-C";
        return e;
    }
    const std::string message(texts.writeErrorText.c, sizeof texts.writeErrorText);
    const std::string& out = m.stdoutBytes;
    bool shapeBack = m.cursorStart == m.config().cursorStart && m.cursorEnd == m.config().cursorEnd;
    // The program's last output tells a failed write from the other endings, so this comes before
    // the checks of a cleared screen.
    if (out.size() >= message.size() && out.compare(out.size() - message.size(), message.size(), message) == 0) {
        e.how = "failed write";
        if (!faultArmed) {
            e.problem = "a write failed with no fault armed";
            return e;
        }
        for (const Question& q : questions()) {
            std::string asked = q.text + message;
            if (out.size() < asked.size() || out.compare(out.size() - asked.size(), asked.size(), asked) != 0) continue;
            size_t after = 0;
            // The message's closing CR LF moves the cursor and fills no cell, so its two bytes are
            // left out of the expected area.
            Cells area = questionArea(look, q.column, q.text + message.substr(0, message.size() - 2), &after);
            e.problem = compareArea(m, area, "after the failed write");
            int row = int(after / kColumns) + 1;  // CR LF after the message
            if (e.problem.empty() && (m.cursorRow != row || m.cursorCol != 0 || !shapeBack))
                e.problem = "after the failed write the cursor is at row " + std::to_string(m.cursorRow) +
                            ", column " + std::to_string(m.cursorCol) + (shapeBack ? "" : ", its shape not put back");
            // The border takes the background half of the normal attribute: 17h gives 1.
            int border = look.colour ? look.header.normalAttribute >> 4 : -1;
            int mode = look.colour ? 0x09 : -1;
            if (e.problem.empty() && (m.border != border || m.modeControl != mode))
                e.problem = "after the failed write the border is " + std::to_string(m.border) + " and port 3D8h " +
                            std::to_string(m.modeControl);
            return e;
        }
        e.problem = "the write error follows no question";
        return e;
    }
    // Both remaining endings leave a blank screen, so in pause mode the cursor in the top left
    // corner tells them apart. Anywhere else the end counts as ESC and must meet the cursor
    // position required below.
    bool pauseEnd = look.pause && m.cursorRow == 0 && m.cursorCol == 0;
    e.how = pauseEnd ? "end of pause mode" : "ESC";
    // Segment B000h gives offset 0 and B800h gives 8000h within the video array.
    const size_t base = size_t(m.textSegment() - 0xB000) * 16;
    // Covers 8192 cells, 16 KB, and not just the 2000 on screen, so a row number in the message
    // can be above 24.
    for (size_t i = 0; i < 8192; ++i)
        if (m.video[base + 2 * i] != kBlank || m.video[base + 2 * i + 1] != 0x07) {
            e.problem = mismatch("after the end", int(i / kColumns), int(i % kColumns), cellOf(kBlank, 0x07),
                                 cellOf(m.video[base + 2 * i], m.video[base + 2 * i + 1]));
            return e;
        }
    // One problem is reported at most, in this order: border and port, cursor position, cursor
    // shape.
    if (m.border != 0 || m.modeControl != 0x09)
        e.problem = "after the end the border is " + std::to_string(m.border) + " and port 3D8h " +
                    std::to_string(m.modeControl);
    else if (!pauseEnd && (m.cursorRow != 24 || m.cursorCol != 34))
        e.problem = "after the end the cursor is at row " + std::to_string(m.cursorRow) + ", column " +
                    std::to_string(m.cursorCol);
    else if (!shapeBack)
        e.problem = "after the end the cursor shape is not put back";
    return e;
}

}  // namespace soak
