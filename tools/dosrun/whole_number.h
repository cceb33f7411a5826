// A whole number as the tools take it on their command lines: decimal, or hex
// after 0x or 0X. A leading zero is no octal ("010" is ten); a sign, a blank
// or anything after the digits makes it none.
#pragma once
#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

namespace dosrun {

inline std::optional<uint64_t> wholeNumber(std::string_view text) {
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    uint64_t n = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n, base);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return n;
}

}  // namespace dosrun
