#pragma once
// Full Unicode case mapping of UTF-8 text, independent of any locale.

#include <string>
#include <string_view>

namespace ui {

std::string to_upper(std::string_view text);
std::string to_lower(std::string_view text);

}  // namespace ui
