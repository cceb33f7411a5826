/*
 * Translates curses key codes, characters and mouse reports into the bytes, scan codes and motion
 * counts a PC program would receive. Input with no match comes back as kind None. The key
 * functions keep no state, but mouse reports are measured against the caller's lastRow, so they
 * must be passed in order of arrival.
 */
#include "keys.h"

#include <curses.h>

#include "cp437.h"

namespace tui {

namespace {

KeyInput ordinary(uint8_t c) { return {KeyInput::Ordinary, c}; }
KeyInput extended(uint8_t scan) { return {KeyInput::Extended, scan}; }

// Scan codes of the letter keys, row by row of the keyboard.
struct LetterRow {
    const char* letters;
    uint8_t firstScan;
};
constexpr LetterRow letterRows[] = {{"qwertyuiop", 0x10}, {"asdfghjkl", 0x1E}, {"zxcvbnm", 0x2C}};

}  // namespace

KeyInput keyFromCurses(int key) {
    // F1 to F10 have consecutive scan codes, so F3 gives 3Bh + 2 = 3Dh; F11 and F12 lie outside
    // that run and need their own cases.
    if (key >= KEY_F(1) && key <= KEY_F(10)) return extended(uint8_t(0x3B + key - KEY_F(1)));
    switch (key) {
    case KEY_F(11): return extended(0x85);
    case KEY_F(12): return extended(0x86);
    case KEY_UP: return extended(0x48);
    case KEY_DOWN: return extended(0x50);
    case KEY_LEFT: return extended(0x4B);
    case KEY_RIGHT: return extended(0x4D);
    case KEY_PPAGE: case KEY_A3: return extended(0x49);
    case KEY_NPAGE: case KEY_C3: return extended(0x51);
    case KEY_HOME: case KEY_A1: case KEY_FIND: return extended(0x47);
    case KEY_END: case KEY_C1: case KEY_SELECT: return extended(0x4F);
    case KEY_IC: return extended(0x52);
    case KEY_DC: return extended(0x53);
    case KEY_ENTER: return ordinary(0x0D);
    case KEY_BACKSPACE: return ordinary(0x08);
    default: return {};
    }
}

KeyInput keyFromChar(char32_t ch) {
    if (ch == 0x7F) return ordinary(0x08);  // the Backspace key of most terminals
    auto byte = cp437FromUnicode(ch);
    // A zero byte is dropped because 00h introduces an extended key in the machine's input.
    if (!byte || *byte == 0) return {};
    return ordinary(*byte);
}

KeyInput altKey(char32_t ch) {
    // Capitals share the key of their small letter: 'S' becomes 's', second in the row starting at
    // 1Eh, hence 1Fh.
    if (ch >= 'A' && ch <= 'Z') ch += 'a' - 'A';
    for (const LetterRow& row : letterRows)
        for (int i = 0; row.letters[i]; ++i)
            if (char32_t(row.letters[i]) == ch) return extended(uint8_t(row.firstScan + i));
    return {};
}

std::vector<MouseInput> mouseFromCurses(unsigned long state, int row, int& lastRow) {
    std::vector<MouseInput> out;
    // Motion needs an earlier row to measure from; going from row 10 to 12 gives 2 * 16 = 32
    // counts.
    if (state & REPORT_MOUSE_POSITION && lastRow >= 0 && row != lastRow)
        out.push_back({MouseInput::Move, (row - lastRow) * mickeysPerRow});
    lastRow = row;
    struct Button {
        int number;
        unsigned long pressed, released, clicked;
    };
    const Button buttons[] = {{0, BUTTON1_PRESSED, BUTTON1_RELEASED, BUTTON1_CLICKED},
                              {1, BUTTON3_PRESSED, BUTTON3_RELEASED, BUTTON3_CLICKED}};
    for (const Button& b : buttons) {
        if (state & (b.pressed | b.clicked)) out.push_back({MouseInput::Press, b.number});
        if (state & (b.released | b.clicked)) out.push_back({MouseInput::Release, b.number});
    }
    if (state & BUTTON4_PRESSED) out.push_back({MouseInput::Move, -mickeysPerRow});
    if (state & BUTTON5_PRESSED) out.push_back({MouseInput::Move, mickeysPerRow});
    return out;
}

}  // namespace tui
