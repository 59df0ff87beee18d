#pragma once
// The demo project's generated northern-lights landscape: a dark-blue sky fading towards the
// horizon, a glowing band waving across it, sparse stars in the upper half, near-black hills
// below a wavy horizon and a dim reflection in the bottom fifth. Computed in single precision.

#include <cstdint>
#include <vector>

namespace shell::selftest {

inline constexpr std::uint32_t aurora_width = 1280;
inline constexpr std::uint32_t aurora_height = 720;

// Shot `shot` (from 0) with hue shift `a` and dawn warmth `b`: aurora_width x aurora_height
// pixels of 8-bit R, G, B, rows from top to bottom.
std::vector<std::uint8_t> render_aurora_picture(std::uint32_t shot, float a, float b);

}  // namespace shell::selftest
