// Text attributes as a terminal can show them.
#pragma once
#include <cstdint>

namespace tui {

// What the adapter puts on the screen for an attribute byte: foreground and
// background as the 16 colours of the PC palette (0 black, 1 blue, 2 green,
// 3 cyan, 4 red, 5 magenta, 6 brown, 7 light grey, 8-15 their bright forms),
// and the underline of a monochrome adapter. Bit 7 is a bright background:
// the viewer turns blinking off.
struct CellStyle {
    uint8_t fg = 7, bg = 0;
    bool underline = false;
    bool operator==(const CellStyle&) const = default;
};

CellStyle colourStyle(uint8_t attr);
// A monochrome adapter: light grey on black, bright, reverse, underline or
// nothing at all (shown as black on black).
CellStyle monoStyle(uint8_t attr);

// How many colours the terminal has to show them with.
enum class Depth : uint8_t { None, Eight, Sixteen };

// A style in the terminal's terms: curses colour numbers and video bits.
struct Look {
    short fg = 7, bg = 0;  // unused with Depth::None
    bool bold = false, reverse = false, underline = false;
    bool blank = false;    // foreground and background alike: draw no glyph
    bool operator==(const Look&) const = default;
};

Look lookFor(const CellStyle& style, Depth depth);

}  // namespace tui
