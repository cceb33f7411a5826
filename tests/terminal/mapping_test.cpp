// The PC-to-terminal mappings: glyphs, keys, mouse reports, attributes.
#include <curses.h>
#include <gtest/gtest.h>

#include "attributes.h"
#include "cp437.h"
#include "keys.h"

using namespace tui;

// Control bytes count as glyphs here: 01h is a face, 18h and 19h are arrows, and 7Fh is a house
// rather than DEL. 00h and 20h both come out as a blank, while FFh is the no-break space, which
// keeps it apart from 20h on the way back.
TEST(Cp437, GlyphsOfTheScreen) {
    const struct {
        uint8_t byte;
        char32_t glyph;
    } cases[] = {
        {0x00, U' '},      {0x01, U'\u263A'}, {0x0D, U'\u266A'}, {0x18, U'\u2191'}, {0x19, U'\u2193'},
        {0x1B, U'\u2190'}, {0x20, U' '},      {0x41, U'A'},      {0x7E, U'~'},      {0x7F, U'\u2302'},
        {0x80, U'\u00C7'}, {0xB3, U'\u2502'}, {0xBA, U'\u2551'}, {0xBB, U'\u2557'}, {0xBC, U'\u255D'},
        {0xC4, U'\u2500'}, {0xC8, U'\u255A'}, {0xC9, U'\u2554'}, {0xCD, U'\u2550'}, {0xDB, U'\u2588'},
        {0xE1, U'\u00DF'}, {0xFE, U'\u25A0'}, {0xFF, U'\u00A0'},
    };
    for (const auto& c : cases) EXPECT_EQ(cp437Glyph(c.byte), c.glyph) << std::hex << int(c.byte);
}

// The loop starts at 1 because 00h shares the blank with 20h, and the way back from a blank has to
// give 20h. If two of the other bytes had the same glyph, the round trip would fail for one of
// them.
TEST(Cp437, EveryByteButNulHasItsOwnGlyph) {
    for (int b = 1; b < 256; ++b) EXPECT_EQ(cp437FromUnicode(cp437Glyph(uint8_t(b))), b) << std::hex << b;
}

// A character outside the code page gives nullopt, not a substitute. The section sign lands on
// 15h, so the way back also has to cover glyphs below 20h.
TEST(Cp437, TypedCharacters) {
    EXPECT_EQ(cp437FromUnicode(U'a'), 0x61);
    EXPECT_EQ(cp437FromUnicode(U'\u00E9'), 0x82);  // é
    EXPECT_EQ(cp437FromUnicode(U'\u00A7'), 0x15);  // §
    EXPECT_EQ(cp437FromUnicode(U'\u20AC'), std::nullopt);  // € is not in the code page
    EXPECT_EQ(cp437FromUnicode(U'\u4E00'), std::nullopt);
}

TEST(Cp437, PlainTextOut) {
    EXPECT_EQ(cp437ToUtf8("PgUp  \x18\x19  PgDn"), "PgUp  \u2191\u2193  PgDn");
    // The explicit length 4 keeps the final NUL in the string; it comes out as a blank.
    EXPECT_EQ(cp437ToUtf8(std::string("\xC9\xCD\xBB\0", 4)), "\u2554\u2550\u2557 ");
}

// F1 to F10 have consecutive scan codes from 3Bh (F1) to 44h (F10), but F11 and F12 jump to 85h
// and 86h, so one offset can't serve all twelve. Enter and Backspace arrive as characters, not as
// extended keys. An empty KeyInput means that the key is dropped.
TEST(Keys, FunctionKeysBecomeScanCodes) {
    const struct {
        int key;
        KeyInput expected;
    } cases[] = {
        {KEY_F(1), {KeyInput::Extended, 0x3B}},  {KEY_F(2), {KeyInput::Extended, 0x3C}},
        {KEY_F(3), {KeyInput::Extended, 0x3D}},  {KEY_F(4), {KeyInput::Extended, 0x3E}},
        {KEY_F(7), {KeyInput::Extended, 0x41}},  {KEY_F(8), {KeyInput::Extended, 0x42}},
        {KEY_F(10), {KeyInput::Extended, 0x44}}, {KEY_F(11), {KeyInput::Extended, 0x85}},
        {KEY_F(12), {KeyInput::Extended, 0x86}}, {KEY_PPAGE, {KeyInput::Extended, 0x49}},
        {KEY_NPAGE, {KeyInput::Extended, 0x51}}, {KEY_UP, {KeyInput::Extended, 0x48}},
        {KEY_DOWN, {KeyInput::Extended, 0x50}},  {KEY_LEFT, {KeyInput::Extended, 0x4B}},
        {KEY_RIGHT, {KeyInput::Extended, 0x4D}}, {KEY_HOME, {KeyInput::Extended, 0x47}},
        {KEY_END, {KeyInput::Extended, 0x4F}},   {KEY_IC, {KeyInput::Extended, 0x52}},
        {KEY_DC, {KeyInput::Extended, 0x53}},    {KEY_ENTER, {KeyInput::Ordinary, 0x0D}},
        {KEY_BACKSPACE, {KeyInput::Ordinary, 0x08}},
        {KEY_F(13), {}},  // a shifted F1: nothing the PC's keyboard maps here
        {KEY_BTAB, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(keyFromCurses(c.key), c.expected) << c.key;
}

// 7Fh becomes 08h because many terminals send DEL for the Backspace key. Characters beyond ASCII
// go through the code page: é becomes 82h, and the snowman, which has no byte there, gives no key.
TEST(Keys, CharactersBecomeOrdinaryKeys) {
    const struct {
        char32_t ch;
        KeyInput expected;
    } cases[] = {
        {U'f', {KeyInput::Ordinary, 'f'}},     {U'R', {KeyInput::Ordinary, 'R'}},
        {U'7', {KeyInput::Ordinary, '7'}},     {U'\r', {KeyInput::Ordinary, 0x0D}},
        {U'\t', {KeyInput::Ordinary, 0x09}},   {0x08, {KeyInput::Ordinary, 0x08}},
        {0x7F, {KeyInput::Ordinary, 0x08}},    {0x1B, {KeyInput::Ordinary, 0x1B}},
        {0x03, {KeyInput::Ordinary, 0x03}},    // Ctrl-C, for DOS to act on
        {U'\u00E9', {KeyInput::Ordinary, 0x82}}, {U'\u2603', {}},
        {0x00, {}},  // would read as the start of an extended key
    };
    for (const auto& c : cases) EXPECT_EQ(keyFromChar(c.ch), c.expected) << uint32_t(c.ch);
}

// Scan codes follow the place of the key on the keyboard, not the alphabet: Q to P is 10h to 19h,
// A to L is 1Eh to 26h, Z to M is 2Ch to 32h. Upper and lower case give the same code, and a
// character that is no letter gives no key.
TEST(Keys, AltLetters) {
    const struct {
        char32_t ch;
        KeyInput expected;
    } cases[] = {
        {U'f', {KeyInput::Extended, 0x21}}, {U'F', {KeyInput::Extended, 0x21}},
        {U'h', {KeyInput::Extended, 0x23}}, {U'q', {KeyInput::Extended, 0x10}},
        {U'p', {KeyInput::Extended, 0x19}}, {U'a', {KeyInput::Extended, 0x1E}},
        {U'l', {KeyInput::Extended, 0x26}}, {U'z', {KeyInput::Extended, 0x2C}},
        {U'm', {KeyInput::Extended, 0x32}}, {U'1', {}}, {U'[', {}}, {0x1B, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(altKey(c.ch), c.expected) << uint32_t(c.ch);
}

// The number beside Press and Release is the button, 0 for left and 1 for right; beside Move it is
// a distance, 16 counts for each row. From row 5 to row 7 is 2 * 16 = 32, and from 5 to 4 is -16.
// A lastRow of -1 means that no position is known yet.
TEST(Mouse, ReportsBecomeDriverInput) {
    using M = MouseInput;
    const struct {
        unsigned long state;
        int row, lastRow;
        std::vector<M> expected;
    } cases[] = {
        {BUTTON1_PRESSED, 3, 3, {{M::Press, 0}}},
        {BUTTON1_RELEASED, 3, 3, {{M::Release, 0}}},
        {BUTTON1_CLICKED, 3, 3, {{M::Press, 0}, {M::Release, 0}}},
        {BUTTON3_PRESSED, 3, 3, {{M::Press, 1}}},
        {BUTTON3_RELEASED, 3, 3, {{M::Release, 1}}},
        {BUTTON4_PRESSED, 3, 3, {{M::Move, -16}}},  // wheel up: more than the 10 counts of a line
        {BUTTON5_PRESSED, 3, 3, {{M::Move, 16}}},
        {REPORT_MOUSE_POSITION, 7, 5, {{M::Move, 32}}},
        {REPORT_MOUSE_POSITION, 4, 5, {{M::Move, -16}}},
        {REPORT_MOUSE_POSITION, 5, 5, {}},
        {REPORT_MOUSE_POSITION, 5, -1, {}},  // the first report only tells where the mouse is
        {BUTTON1_PRESSED, 9, 2, {{M::Press, 0}}},  // a press far away is no motion
        {BUTTON2_PRESSED, 3, 3, {}},
    };
    for (const auto& c : cases) {
        // mouseFromCurses changes the row it is given, so it gets a copy of the constant case.
        int lastRow = c.lastRow;
        EXPECT_EQ(mouseFromCurses(c.state, c.row, lastRow), c.expected) << std::hex << c.state;
        // The row is taken over from every report, presses included, so that the next motion is
        // measured from there.
        EXPECT_EQ(lastRow, c.row);
    }
}

// All four high bits belong to the background, so bit 7 makes it bright instead of blinking: 9Fh
// is 15 on 9.
TEST(Attributes, ColourAdapter) {
    const struct {
        uint8_t attr;
        CellStyle expected;
    } cases[] = {
        {0x07, {7, 0}}, {0x1F, {15, 1}}, {0x4E, {14, 4}}, {0x9F, {15, 9}}, {0xF0, {0, 15}}, {0x00, {0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(colourStyle(c.attr), c.expected) << std::hex << int(c.attr);
}

// Colours fall away here: 4Eh and 1Fh both show as bright on black. A low digit of 1 or 9
// underlines, but 1Fh ends in Fh and does not. 00h, 08h and 80h show nothing, and bit 7 brightens
// the background only in reverse video, so F0h gives 15 while 87h stays at 0.
TEST(Attributes, MonochromeAdapter) {
    const struct {
        uint8_t attr;
        CellStyle expected;
    } cases[] = {
        {0x07, {7, 0}},        {0x0F, {15, 0}},       {0x70, {0, 7}},  {0xF0, {0, 15}},
        {0x01, {7, 0, true}},  {0x09, {15, 0, true}}, {0x00, {0, 0}},  {0x08, {0, 0}},
        {0x80, {0, 0}},        {0x4E, {15, 0}},       {0x1F, {15, 0}}, {0x87, {7, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(monoStyle(c.attr), c.expected) << std::hex << int(c.attr);
}

// Swapping bits 0 and 2 turns 14 (1110b) into 11 (1011b) and 4 into 1. With eight colours, the
// foreground's bright bit moves to the first flag and the background's is dropped: 15 on 9 becomes
// 7 on 4. With no colours, a background other than black sets the second flag. Equal foreground
// and background set the last flag at either depth tried, as 4 on 4 shows.
TEST(Attributes, TerminalLooks) {
    const struct {
        CellStyle style;
        Depth depth;
        Look expected;
    } cases[] = {
        // curses numbers red 1, green 2, blue 4: the PC's blue and red trade places
        {{14, 4}, Depth::Sixteen, {11, 1}},
        {{1, 0}, Depth::Sixteen, {4, 0}},
        {{6, 3}, Depth::Sixteen, {3, 6}},
        {{13, 9}, Depth::Sixteen, {13, 12}},
        {{14, 4}, Depth::Eight, {3, 1, true}},
        {{15, 9}, Depth::Eight, {7, 4, true}},
        {{7, 0, true}, Depth::Eight, {7, 0, false, false, true}},
        {{0, 7}, Depth::None, {7, 0, false, true}},
        {{15, 0}, Depth::None, {7, 0, true}},
        {{7, 0}, Depth::None, {7, 0}},
        {{0, 0}, Depth::Sixteen, {0, 0, false, false, false, true}},
        {{4, 4}, Depth::None, {7, 0, false, true, false, true}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lookFor(c.style, c.depth), c.expected) << int(c.style.fg) << "/" << int(c.style.bg);
    }
}
