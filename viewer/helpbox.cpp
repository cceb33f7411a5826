// The help box over the top left of the page, until ESC.
#include "pc.h"
#include "viewer.h"

KeyEvent showHelpBox() {
    uint8_t attribute = state.videoSegment == 0xB800 ? imageHeader.highlightAttributeC : 0x0F;
    pc::biosScrollUp(0, attribute, 0, 0, 16, 40);
    setCursorPosition(0, 0);
    writeStdout(helpBoxText.c, sizeof helpBoxText);
    while (uint8_t(pollInput()) != 0x1B) {
    }
    state.overlayFlag = 1;
    return 0x0000;
}
