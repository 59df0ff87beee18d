#pragma once
// Following the strings of a JSON text without reading them, for scans that look only at what
// lies outside strings.

#include <cstddef>
#include <string_view>

namespace base {

// The end of the string whose contents start at `from` (after its opening quote): the position
// after its closing quote, a backslash taking the byte after it along; text.size() when the text
// ends first. The contents are not checked.
std::size_t json_string_end(std::string_view text, std::size_t from);

}  // namespace base
