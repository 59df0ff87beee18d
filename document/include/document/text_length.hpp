#pragma once
// Lengths of texts in characters (Unicode scalar values).

#include <cstddef>
#include <string>
#include <string_view>

namespace document {

// The number of characters; a byte that is not part of a UTF-8 character counts as one.
std::size_t char_count(std::string_view text);

// The first `n` characters of `text` (all of it when it is shorter).
std::string_view first_chars(std::string_view text, std::size_t n);

// Shortens `text` in place to its first `n` characters.
void keep_first_chars(std::string& text, std::size_t n);

}  // namespace document
