#pragma once
// The Unicode Script property of a character as its ISO 15924 tag.

#include <cstdint>

namespace text {

// Four ASCII letters in written order, the first in the high byte ("Latn", "Arab").
constexpr std::uint32_t make_tag(char a, char b, char c, char d) {
    return std::uint32_t(std::uint8_t(a)) << 24 | std::uint32_t(std::uint8_t(b)) << 16 |
           std::uint32_t(std::uint8_t(c)) << 8 | std::uint32_t(std::uint8_t(d));
}

inline constexpr std::uint32_t common_script = make_tag('Z', 'y', 'y', 'y');
inline constexpr std::uint32_t inherited_script = make_tag('Z', 'i', 'n', 'h');
inline constexpr std::uint32_t unknown_script = make_tag('Z', 'z', 'z', 'z');

// "Zzzz" for unassigned characters and values that are not characters. Any thread.
std::uint32_t script_of(char32_t c);

}  // namespace text
