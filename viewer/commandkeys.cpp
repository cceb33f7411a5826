// Sorting each event: a command (find, repeat, heading jumps, help, the text
// copy and the printer) or a key handed on to the dispatcher.
#include "viewer.h"

constexpr KeyEvent kBlankKey = 0x0720;

static bool find(KeyEvent* key) {
    if (startFind()) return true;
    *key = kBlankKey;
    return false;
}

bool handleCommandKey(KeyEvent* key) {
    if (state.pauseMode == 1) return false;
    uint8_t c = uint8_t(*key);
    if (!(*key >> 8)) {
        switch (c) {
        case 0x41: return find(key);
        case 0x42: return repeatFind();
        case 0x3C: setUpHeadingJump(0x00); setUpSearch(); return true;
        case 0x3D: setUpHeadingJump(0xFF); setUpSearch(); return true;
        case 0x21: *key = writeTextCopy(); return false;
        case 0x23: *key = printDocument(); return false;
        case 0x3B: *key = showHelpBox(); return false;
        }
        return false;
    }
    if (c >= 'a' && c <= 'z') {
        c &= ~0x20;
        *key = KeyEvent((*key & 0xFF00) | c);
    }
    if (c == 'R') return repeatFind();
    if (c == 'F') return find(key);
    return false;
}
