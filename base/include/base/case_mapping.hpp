#pragma once
// Full Unicode case mapping in the root locale (no language's special rules): "ß" becomes "SS",
// "ŉ" becomes "ʼN". Any thread.

#include <string>
#include <string_view>

namespace base {

std::string to_upper(std::string_view text);
std::string to_lower(std::string_view text);

// Appends the full uppercase form of one scalar value (one to three scalar values), without
// context; a value that is not a scalar value appends U+FFFD.
void append_uppercase(std::string& out, char32_t c);

}  // namespace base
