// Marking a found match: its cells' attribute bytes in text memory.
#include "pc.h"
#include "viewer.h"

// A text row is 80 cells of 2 bytes, character then attribute.
uint16_t matchRowOffset() { return search.matchRow * 160; }

void matchScreenColumn() {
    const uint8_t* text = locateRecord(search.searchLine + 1) + 1;
    uint8_t column = search.matchColumn;
    // column starts with 1 for each byte before the match, so a TAB adds 7 more and a toggle code
    // takes its 1 back. After a TAB, a toggle code and three letters: 5 + 7 - 1 = 11.
    for (uint8_t i = 0; i < search.matchColumn; ++i) {
        uint8_t c = text[i];
        if (c == 0x09)
            column += 7;
        else if (togglePair(c))
            --column;
    }
    state.matchDisplayColumn = column;
}

void paintMatch() {
    matchScreenColumn();
    uint16_t offset = matchRowOffset() + 2 * state.matchDisplayColumn;
    if (search.highlightPending != 1) return;
    uint8_t attribute = state.videoSegment == 0xB800 ? imageHeader.statusAttribute | 0x08 : 0xF0;
    for (uint8_t n = search.patternField.count; n; --n, offset += 2)
        pc::pokeByte(state.videoSegment, offset + 1, attribute);
}
