#pragma once
// The arrow, Home and End rule of tab rows and segmented controls.

#include <cstddef>
#include <string_view>
#include <utility>

namespace ui::components::tabs {

// (changed, index) after the key: "up"/"left" one back, "down"/"right" one on, "home" the
// first, "end" the last, never wrapping; the index is always inside 0..count − 1, also from a
// `selected` beyond the list. Other keys and an empty list change nothing.
std::pair<bool, std::size_t> step_selection(std::string_view key, std::size_t selected,
                                            std::size_t count);

}  // namespace ui::components::tabs
