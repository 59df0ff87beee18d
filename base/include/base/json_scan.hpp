#pragma once
// Following the strings of a JSON text without reading them, and counting what a parse of the
// text would build, for scans that look only at what lies outside strings.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace base {

// The end of the string whose contents start at `from` (after its opening quote): the position
// after its closing quote, a backslash taking the byte after it along; text.size() when the text
// ends first. The contents are not checked.
std::size_t json_string_end(std::string_view text, std::size_t from);

// What a JSON text holds, counted without parsing it, up to where arrays and objects nest more
// than the depth asked (a parser of that depth refuses the text there). The counts of a text
// that is no JSON are meaningless, but stay within its size.
struct JsonTally {
    // At least the number of values: one, and one more for each "[", "," and ":" outside
    // strings.
    std::uint64_t values = 1;
    // The items of arrays and the members of objects.
    std::uint64_t items = 0;
    std::uint64_t members = 0;
    // The members of the objects of more than 16 members, which keep an index beside them.
    std::uint64_t indexed_members = 0;
    // The most items, and the most members, of the arrays and objects open at one place.
    std::uint64_t open_items = 0;
    std::uint64_t open_members = 0;
    // The arrays and objects.
    std::uint64_t containers = 0;
    // The strings (keys too) longer than 15 bytes between their quotes, and those bytes; the
    // bytes of those with a backslash count twice, as their text grows piece by piece.
    std::uint64_t long_strings = 0;
    std::uint64_t long_string_bytes = 0;
};

JsonTally json_tally(std::string_view text, std::uint64_t depth);

}  // namespace base
