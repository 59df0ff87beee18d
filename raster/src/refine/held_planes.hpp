#pragma once
// Values of every pixel of a four-channel picture, worked out once, in planes whose rows carry
// `margin` copies of their edge value on either side and `slack` spare floats after, so that
// window loops read a neighbour's value without clamping and whole vectors past the last pixel.
// Rows above and below the picture are its first and last row (edges held).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "raster/picture.hpp"
#include "raster/row_loop.hpp"

namespace raster::refine {

template <std::size_t Count>
class HeldPlanes {
  public:
    // values(px, out) writes the Count values of the pixel px, one a plane.
    template <class Values>
    HeldPlanes(const PictureData& picture, std::size_t margin, std::size_t slack, Values&& values)
        : margin_(margin),
          height_(static_cast<std::int64_t>(picture.height)),
          stride_(picture.width + 2 * margin + slack),
          plane_(stride_ * picture.height),
          values_(std::make_unique_for_overwrite<float[]>(Count * plane_)) {
        const std::size_t w = picture.width;
        for_each_row(picture.height, [&](std::size_t y) {
            float* rows[Count];
            for (std::size_t c = 0; c < Count; ++c)
                rows[c] = values_.get() + c * plane_ + y * stride_;
            const float* px = picture.samples.data() + 4 * w * y;
            for (std::size_t x = 0; x < w; ++x) {
                float pixel_values[Count];
                values(px + 4 * x, pixel_values);
                for (std::size_t c = 0; c < Count; ++c) rows[c][margin_ + x] = pixel_values[c];
            }
            for (float* row : rows) {
                std::fill_n(row, margin_, row[margin_]);
                std::fill_n(row + margin_ + w, margin_, row[margin_ + w - 1]);
                std::fill(row + 2 * margin_ + w, row + stride_, 0.0f);
            }
        });
    }

    // Row y of plane c, y held to the picture; entry i is the value of column i - margin, held.
    const float* row(std::size_t c, std::int64_t y) const {
        const auto held = static_cast<std::size_t>(std::clamp<std::int64_t>(y, 0, height_ - 1));
        return values_.get() + c * plane_ + held * stride_;
    }

  private:
    std::size_t margin_;
    std::int64_t height_;
    std::size_t stride_, plane_;
    std::unique_ptr<float[]> values_;
};

}  // namespace raster::refine
