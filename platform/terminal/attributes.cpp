#include "attributes.h"

namespace tui {

CellStyle colourStyle(uint8_t attr) { return {uint8_t(attr & 0x0F), uint8_t(attr >> 4), false}; }

CellStyle monoStyle(uint8_t attr) {
    uint8_t fore = attr & 0x07, back = (attr >> 4) & 0x07;
    uint8_t bright = (attr & 0x08) ? 8 : 0;
    if (fore == 0 && back == 0) return {0, 0, false};
    if (fore == 0 && back == 7) return {0, uint8_t((attr & 0x80) ? 15 : 7), false};
    return {uint8_t(7 + bright), 0, fore == 1 && back == 0};
}

namespace {

// PC palette order (blue in bit 0, red in bit 2) to curses order (red in bit 0).
short cursesColour(uint8_t pc) {
    return short((pc & 0x0A) | ((pc & 1) << 2) | ((pc >> 2) & 1));
}

}  // namespace

Look lookFor(const CellStyle& style, Depth depth) {
    Look look;
    look.underline = style.underline;
    look.blank = style.fg == style.bg;
    switch (depth) {
    case Depth::Sixteen:
        look.fg = cursesColour(style.fg);
        look.bg = cursesColour(style.bg);
        break;
    case Depth::Eight:
        // Bright foregrounds as bold; bright backgrounds as their dark form.
        look.fg = cursesColour(style.fg & 7);
        look.bg = cursesColour(style.bg & 7);
        look.bold = style.fg & 8;
        break;
    case Depth::None:
        // Anything on a lit background stands out in reverse.
        look.reverse = style.bg != 0;
        look.bold = style.fg & 8;
        break;
    }
    return look;
}

}  // namespace tui
