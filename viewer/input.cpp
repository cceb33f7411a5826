// Keyboard and mouse as one stream of 16-bit input codes.
#include "pc.h"
#include "viewer.h"

// Polls the keyboard, then the mouse, until one yields a code. Character keys come back as 07h
// over the character byte, extended keys as the bare scan code, and mouse actions borrow codes of
// the bare kind.
constexpr KeyEvent kUp = 0x0048, kDown = 0x0050, kPageDown = 0x0051, kRightButton = 0x001B;

void resetMouse() {
    if (pc::mouseReset() != 0xFFFF) return;
    state.mousePresent = 1;
    pc::mouseMotionY();  // clears the counters
}

KeyEvent pollInput() {
    for (;;) {
        if (pc::dosInputStatus() == 0xFF) {
            uint8_t c = pc::dosDirectInput();
            if (c) return 0x0700 | c;
            return pc::dosDirectInput();
        }
        if (state.mousePresent != 1) continue;
        uint16_t status;
        // A left button still down means up; one already released means page down.
        if (pc::mouseButtonPress(0, &status)) return (status & 1) ? kUp : kPageDown;
        if (pc::mouseButtonPress(1, &status)) return kRightButton;
        int16_t motion = pc::mouseMotionY();
        if (motion > 10) return kDown;
        if (motion < -10) return kUp;
    }
}
