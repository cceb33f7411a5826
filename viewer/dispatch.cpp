// One input event per pass of the main loop: command keys, the end of the
// run, pause mode, ordinary keys and the paging table.
#include "pc.h"
#include "viewer.h"

constexpr uint8_t kEsc = 0x1B;

uint16_t clampTopLine(int16_t candidate) {
    if (candidate >= int16_t(imageHeader.lineCount)) return state.topLine;
    if (candidate < 0) return 0;
    return uint16_t(candidate);
}

uint16_t pageDown() { return clampTopLine(int16_t(state.topLine + kLinesPerPage)); }
uint16_t pageUp() { return clampTopLine(int16_t(state.topLine - kLinesPerPage)); }
uint16_t lineUp() { return clampTopLine(int16_t(state.topLine - 1)); }
uint16_t lineDown() { return clampTopLine(int16_t(state.topLine + 1)); }

void clearMatchState() {
    search.matchRow = 0;
    search.matchColumn = 0;
    search.wrapEndLine = 0;
    search.highlightPending = 0;
}

// An extended key: the paging table, or nothing.
static uint16_t extendedKey(uint8_t scan) {
    switch (scan) {
    case 0x51: return pageDown();
    case 0x49: return pageUp();
    case 0x48: return lineUp();
    case 0x50: return lineDown();
    case 0x47: return 0;
    case 0x4F: return clampTopLine(int16_t(imageHeader.lineCount - kLinesPerPage));
    }
    // With an overlay up, redrawFlag keeps the 1 set by dispatchInput, so the page is drawn over
    // it.
    if (state.overlayFlag == 1)
        state.overlayFlag = 0;
    else
        state.redrawFlag = 0;
    return state.topLine;
}

bool dispatchInput() {
    state.redrawFlag = 1;
    KeyEvent key = pollInput();
    uint16_t line;
    // The handler may replace key even when it returns false. After help it is 0000h, which passes
    // down to extendedKey and clears the overlayFlag that showHelpBox set.
    if (handleCommandKey(&key)) {
        line = searchDocument();
    } else {
        clearMatchState();
        if (uint8_t(key) == kEsc) return true;
        if (state.pauseMode == 1) {
            if (state.currentLine >= imageHeader.lineCount) resetScreenAndExit();
            line = pageDown();
        } else if (key >> 8) {
            if (state.overlayFlag == 1) {
                state.redrawFlag = 1;
                state.overlayFlag = 0;
                line = state.topLine;
            } else {
                state.redrawFlag = 0;
                line = handleOrdinaryKey(key);
            }
        } else {
            line = extendedKey(uint8_t(key));
        }
    }
    if (line == 0xFFFF) line = 0;
    state.currentLine = line;
    return false;
}
