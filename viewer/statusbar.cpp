// The status bar on row 24, written cell by cell through the BIOS.
#include "pc.h"
#include "viewer.h"

// Writes 79 characters of the pause or normal text, setting the cursor before each one because the
// BIOS call leaves it in place.
constexpr uint8_t kStatusRow = 24;
constexpr uint8_t kStatusWidth = 79;

void writeStatusText(const char* text) {
    setCursorPosition(kStatusRow, 0);
    state.statusColumn = 0;
    for (;;) {
        pc::biosWriteCharAttr(uint8_t(text[state.statusColumn]), imageHeader.statusAttribute, 1);
        // The count alone ends the loop: the texts have no terminator, so text must hold at least
        // 79 characters.
        if (++state.statusColumn == kStatusWidth) return;
        setCursorPosition(kStatusRow, state.statusColumn);
    }
}

void drawFirstStatusBar() {
    writeStatusText(state.pauseMode == 1 ? texts.pauseStatusText.c : texts.normalStatusText.c);
}

void drawStatusBar() {
    drawFirstStatusBar();
    setCursorPosition(kStatusRow, 34);
}
