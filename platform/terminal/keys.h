// Terminal input as the keyboard and mouse of a PC: a key becomes one byte
// (an ordinary key) or a scan code after 00h (an extended key); a mouse
// report becomes presses, releases and motion counts for the mouse driver.
#pragma once
#include <cstdint>
#include <vector>

namespace tui {

struct KeyInput {
    enum Kind : uint8_t { None, Ordinary, Extended };
    Kind kind = None;
    uint8_t code = 0;
    bool operator==(const KeyInput&) const = default;
};

// A key code that curses reports as a function key (KEY_F(1), KEY_NPAGE, ...).
KeyInput keyFromCurses(int key);
// A character curses reports as text: its code page 437 byte.
KeyInput keyFromChar(char32_t ch);
// The character that came right after an ESC: Alt and that key.
KeyInput altKey(char32_t ch);

// Mickeys per text row of vertical mouse motion or per wheel step: more than
// the 10 counts the viewer needs to see before it scrolls a line.
constexpr int mickeysPerRow = 16;

struct MouseInput {
    enum Kind : uint8_t { Press, Release, Move };
    Kind kind;
    int value;  // the button (0 left, 1 right) or the vertical count
    bool operator==(const MouseInput&) const = default;
};

// One curses mouse report: the button state bits and the row it happened on.
// lastRow is the row of the previous report (-1 before the first).
std::vector<MouseInput> mouseFromCurses(unsigned long state, int row, int& lastRow);

}  // namespace tui
