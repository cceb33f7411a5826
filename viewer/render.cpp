// Drawing a page: cells straight into text memory, or text through DOS
// standard output with each TAB expanded in the scratch area.
#include "pc.h"
#include "viewer.h"

// Draws up to a page of records from currentLine, which both page routines advance past the last
// one drawn. Each record's end is the next one's start, so locateRecord is needed once per page.
// The direct path acts on toggle codes and TABs cell by cell; the DOS path expands TABs and writes
// other bytes unchanged.
constexpr uint8_t kTab = 0x09;

// Records on the page that starts at currentLine.
static uint16_t recordsOnPage() {
    // Needs currentLine no greater than lineCount, or the subtraction wraps. With 100 lines and
    // currentLine 96, 4 are left.
    uint16_t left = imageHeader.lineCount - state.currentLine;
    return left < state.linesPerPage ? left : state.linesPerPage;
}

const uint8_t* renderRecordDirect(const uint8_t* record, uint16_t cellOffset, uint8_t* attribute) {
    uint8_t inForce = *attribute;
    uint8_t length = *record++;
    while (length--) {
        uint8_t byte = *record++;
        if (byte == kTab) {
            // A TAB is eight cells wherever it falls, not a move to the next tab stop.
            for (uint8_t i = 0; i < 8; ++i, cellOffset += 2)
                pc::pokeCell(state.videoSegment, cellOffset, 0x20 | inForce << 8);
            continue;
        }
        if (const uint8_t* pair = togglePair(byte)) {
            // A toggle code takes no cell. With the initial header, E0h switches to 20h and a
            // second E0h returns to 1Fh.
            inForce = inForce == pair[0] ? imageHeader.normalAttribute : pair[0];
            continue;
        }
        if (!state.noRetraceWait) waitForRetrace();
        pc::pokeCell(state.videoSegment, cellOffset, byte | inForce << 8);
        cellOffset += 2;
    }
    *attribute = inForce;
    return record;
}

void renderPageDirect() {
    clearPageArea();
    const uint8_t* record = locateRecord(state.currentLine + 1);
    // Kept outside the loop so that a highlight left open carries into the next record.
    uint8_t attribute = state.clearAttribute;
    uint16_t offset = 0;
    for (uint16_t n = recordsOnPage(); n; --n, offset += 160) {
        record = renderRecordDirect(record, offset, &attribute);
        ++state.currentLine;
    }
}

void renderPageDos() {
    clearPageArea();
    drawStatusBar();
    state.outputRow = 0;
    setCursorPosition(state.outputRow, 0);
    const uint8_t* record = locateRecord(state.currentLine + 1);
    for (uint16_t n = recordsOnPage(); n; --n) {
        uint8_t length = *record;
        uint16_t expanded = expandTabs(record + 1, length, &record);
        if (length) writeStdout(pc::pspTail(), expanded);
        // An 80-character record fills the row and the console wraps by itself; a line end would
        // add a blank row.
        if (length <= 79) writeStdout(state.lineEnd, 2);
        ++state.currentLine;
    }
    setCursorPosition(search.matchRow, search.matchColumn);
}

uint16_t expandTabs(const uint8_t* text, uint16_t length, const uint8_t** next) {
    uint8_t* const scratch = pc::pspTail();
    uint8_t* out = scratch;
    while (length--) {
        uint8_t byte = *text++;
        if (byte == kTab) {
            for (uint8_t i = 0; i < 8; ++i) *out++ = 0x20;
        } else {
            *out++ = byte;
        }
    }
    *next = text;
    return uint16_t(out - scratch);
}
