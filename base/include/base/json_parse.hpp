#pragma once
// Reading JSON text into a JsonValue.

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include "base/json_scan.hpp"
#include "base/json_value.hpp"

namespace base {

// What happens to a key that an object of the text holds twice.
enum class DuplicateKeys {
    // The key keeps the position of its first occurrence and the value of its last.
    KeepLast,
    // The text is refused with "duplicate field `key`".
    Refuse,
};

struct JsonParseError {
    // "EOF while parsing a value", "trailing characters", "invalid number", ...
    std::string reason;
    // 1-based line; the column counts the bytes of that line up to the failure (0 when it
    // happened before the line's first byte).
    std::size_t line = 1;
    std::size_t column = 0;
    // The text nests deeper than the depth allowed ("recursion limit exceeded").
    bool too_deep = false;

    // "{reason} at line {line} column {column}".
    std::string text() const;
};

// How many levels deep the arrays and objects of a text may nest.
inline constexpr int kJsonDepth = 127;

// Reads one JSON value from `text`, which only white space (space, tab, line feed, carriage
// return) may follow. Strings must be UTF-8; arrays and objects nest at most `depth` levels
// deep ("recursion limit exceeded"). Integers keep their kind: UInt for non-negative ones that
// fit 64 bits, Int for negative ones that fit; others and every number with a fraction or an
// exponent become a double, correctly rounded (an overflow to infinity is refused, an
// underflow gives zero).
std::expected<JsonValue, JsonParseError> parse_json_value(
    std::string_view text, DuplicateKeys duplicates = DuplicateKeys::KeepLast,
    int depth = kJsonDepth);

// At least the bytes that parse_json_value takes at its peak from the heap (and so from the
// address space) for a text of this tally: the values, keys, long strings, arrays' and objects'
// blocks and the larger objects' indexes it builds, and its stacks of the items and members
// waiting for their array or object to close, which may hold three times the most that wait at
// one place while one of them grows.
std::uint64_t json_parse_peak_bytes(const JsonTally& tally);

}  // namespace base
