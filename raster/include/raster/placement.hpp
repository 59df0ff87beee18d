#pragma once
// Drawing a layer's content into the frame through the layer's affine matrix, and the two
// picture reshapes that go with it: transparent padding before effects that spread beyond the
// content, and halving for strong minification.

#include <cstdint>

#include "raster/affine.hpp"
#include "raster/picture.hpp"

namespace raster {

// A new four-channel target_width by target_height picture holding the content (four channels)
// drawn through the matrix (content pixels to target pixels) with every drawn sample times
// `opacity`, transparent wherever the content does not reach. Nothing is drawn when the content
// or the target has no pixels, opacity is not above 0, a matrix entry is not finite or the
// determinant is below 1e-12 in magnitude. Under a determinant below 0.25 the content is halved
// first, as often as it takes to reach 0.25 or a side of 1 pixel. A plain whole-pixel offset
// copies pixels; every other matrix samples bilinearly between pixel centres, transparent
// outside the content. Only the box the content covers is visited, rows on the pool.
PictureHandle place_layer(const PictureData& content, std::uint64_t target_width,
                          std::uint64_t target_height, const Affine& matrix, float opacity);

// A new (width + 2 margin) by (height + 2 margin) picture with the same channel count,
// transparent, with the input's pixel (0, 0) at (margin, margin).
PictureHandle pad_picture(const PictureData& picture, std::uint64_t margin);

// A new ceil(width / 2) by ceil(height / 2) picture with the same channel count, each pixel the
// mean of the pixels of its 2 x 2 block that exist in the input.
PictureHandle halve_picture(const PictureData& picture);

}  // namespace raster
