#pragma once
// The eight named colours that items coloured by category (timeline clips) take.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ui/theme/colours.hpp"

namespace ui {

struct Swatch {
    std::string_view name;
    std::uint32_t rgb;  // 0xRRGGBB
};

inline constexpr std::array<Swatch, 8> SWATCHES = {{
    {"blue", 0x3b82f6},
    {"violet", 0x8b5cf6},
    {"pink", 0xe94b9b},
    {"orange", 0xf2711c},
    {"amber", 0xe0a800},
    {"green", 0x22a55a},
    {"teal", 0x13a8a0},
    {"slate", 0x6b7a90},
}};

// The opaque colour of entry index modulo 8.
Colour swatch_colour(std::size_t index);

}  // namespace ui
