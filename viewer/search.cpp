// Find, repeat and the heading jumps: a scan of the records after the search
// line, A to Z folded, and once more over the lines above the start.
#include "pc.h"
#include "viewer.h"

// Scans records for the pattern held in search, from the line after searchLine up to endLine.
// startFind reads and folds a new pattern and sets the range; repeatFind only confirms that a
// pattern exists and leaves the range as it stands. searchDocument returns the top line of the
// page with the match, or sounds the bell when there is none.
constexpr uint8_t kBell = 0x07;

static uint8_t fold(uint8_t c) { return (c >= 'A' && c <= 'Z') ? c | 0x20 : c; }

bool startFind() {
    setCursorPosition(24, 34);
    writeStdout(texts.findPromptText.c, sizeof texts.findPromptText);
    restoreCursorShape();
    setCursorPosition(24, 40);
    bool cancelled = readInputField(&search.patternField.maxLength);
    hideCursor();
    drawStatusBar();
    if (cancelled || !search.patternField.count) return false;
    foldPatternCase(&search.patternField.maxLength);
    setUpSearch();
    return true;
}

bool repeatFind() { return search.patternField.count != 0; }

void setUpHeadingJump(uint8_t marker) {
    search.headingJumpFlag = 1;
    search.patternField.count = 1;
    // Replaces the find pattern, so a later repeat looks for the marker.
    search.patternField.chars[0] = marker;
    // The line below the match row: top 48 and row 5 give 54.
    uint16_t start = state.topLine + search.matchRow + 1;
    if (start >= imageHeader.lineCount) start = 0;
    search.wrapEndLine = start;
    state.topLine = start;
}

void setUpSearch() {
    search.endLine = imageHeader.lineCount;
    search.searchLine = state.topLine;
    search.wrapEndLine = state.topLine;
    if (state.topLine) search.wrapPending = 1;
}

void foldPatternCase(uint8_t* field) {
    uint8_t* c = field + 2;
    for (uint8_t n = field[1]; n; --n, ++c) *c = fold(*c);
}

// The position of the first match in a record's text, or -1.
static int16_t matchIn(const uint8_t* text, uint16_t length) {
    const uint8_t* pattern = search.patternField.chars;
    const uint8_t count = search.patternField.count;
    // A pattern longer than the record never enters the loop. The result is a byte offset that
    // counts TABs and toggle codes as one each, not a screen column.
    for (uint16_t k = 0; k + count <= length; ++k) {
        uint8_t i = 0;
        while (i < count && fold(text[k + i]) == fold(pattern[i])) ++i;
        if (i == count) return int16_t(k);
    }
    return -1;
}

uint16_t searchDocument() {
    for (;;) {
        uint16_t line = search.searchLine + 1;
        if (line < search.endLine) {
            // locateRecord counts from 1, so zero-based line searchLine + 1 is record searchLine +
            // 2.
            const uint8_t* record = locateRecord(search.searchLine + 2);
            for (; line < search.endLine; ++line) {
                const uint8_t* text;
                uint16_t length = fetchRecordLength(record, &text);
                int16_t k = matchIn(text, length);
                if (k >= 0) {
                    search.matchColumn = uint8_t(k);
                    search.searchLine = line;
                    uint16_t top = pageToLine(line / state.linesPerPage + 1);
                    search.matchRow = uint8_t(line - top);
                    setCursorPosition(search.matchRow, search.matchColumn);
                    search.highlightPending = 1;
                    search.headingJumpFlag = 0;
                    return top;
                }
                record = text + length;
            }
        }
        // Clearing wrapPending limits the search to two passes; the second stops before
        // wrapEndLine.
        if (search.wrapPending != 1) break;
        search.searchLine = 0;
        search.wrapPending = 0;
        search.endLine = search.wrapEndLine;
    }
    pc::dosCharOut(kBell);
    clearMatchState();
    uint16_t result = state.topLine;
    if (search.headingJumpFlag) {
        --result;
        search.headingJumpFlag = 0;
    }
    return result;
}
