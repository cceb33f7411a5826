// Code page 437 as a terminal shows it: each byte's glyph in Unicode, and the
// way back for characters typed on a Unicode keyboard.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace tui {

// The glyph of a byte in text memory. 00h shows blank.
char32_t cp437Glyph(uint8_t byte);

// The byte a typed character stands for: ASCII (control characters included)
// as itself, any other glyph of the code page as its byte; nothing otherwise.
std::optional<uint8_t> cp437FromUnicode(char32_t ch);

// UTF-8 of a run of text-memory bytes, for plain output after the screen is
// handed back.
std::string cp437ToUtf8(const std::string& bytes);

}  // namespace tui
