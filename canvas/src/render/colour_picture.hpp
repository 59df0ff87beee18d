#pragma once
// Solid colour pictures for colour clips, kept by their premultiplied colour and size: keying a
// full-frame picture means hashing all its samples, so each colour and size is made once.

#include <array>
#include <cstdint>
#include <optional>

#include "raster/picture.hpp"

namespace canvas::render {

// The colour's red, green and blue decoded from sRGB to linear light, alpha held to 0..1,
// premultiplied.
std::array<float, 4> premultiplied_linear(const std::array<float, 4>& srgb);

// A width x height picture of the premultiplied colour; none when a side is 0 or beyond the
// picture limit. Any thread.
std::optional<raster::Picture> colour_picture(const std::array<float, 4>& premultiplied,
                                              std::uint32_t width, std::uint32_t height);

}  // namespace canvas::render
