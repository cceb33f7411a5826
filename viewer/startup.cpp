// Start-up, the main loop and the ends of the run.
#include "pc.h"
#include "viewer.h"

// Sets up mouse, cursor and screen, then loops: redraw if redrawFlag is 1, paint the match,
// dispatch input, until dispatchInput returns true. The cursor shape is saved before startUp hides
// it, and exitProgram puts it back.
extern "C" [[gnu::section(".text.runViewer")]] void runViewer() {
    resetMouse();
    uint16_t shape = pc::biosReadCursorShape();
    state.savedCursorShape[0] = uint8_t(shape >> 8);
    state.savedCursorShape[1] = uint8_t(shape);
    startUp();
    for (;;) {
        if (state.redrawFlag == 1) {
            // Saved first, because drawing advances currentLine past the page.
            state.topLine = state.currentLine;
            if (state.directVideo == 1)
                renderPageDirect();
            else
                renderPageDos();
        }
        paintMatch();
        if (dispatchInput()) break;
    }
    clearScreenBios();
    drawStatusBar();
    resetScreenAndExit();
}

void startUp() {
    hideCursor();
    detectVideoSegment();
    parseCommandTail();
    if (state.videoSegment == 0xB800) {
        // fillScreen reads clearAttribute, so it is set first.
        state.clearAttribute = imageHeader.normalAttribute;
        fillScreen();
    } else {
        clearScreenBios();
    }
    drawFirstStatusBar();
}

void resetScreenAndExit() {
    state.clearAttribute = 0x07;
    fillScreen();
    exitProgram();
}

void exitProgram() {
    restoreCursorShape();
    pc::dosExit(0);
}
