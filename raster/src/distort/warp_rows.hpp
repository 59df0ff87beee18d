#pragma once
// The frame every warp shares: a private copy, then every output pixel of every row is the
// bilinear colour of the copy at source(x, y), x and y the pixel's centre.

#include <algorithm>

#include "raster/bilinear.hpp"
#include "raster/row_loop.hpp"

namespace raster {

template <class Source>
void warp_rows(PictureData& picture, Source&& source) {
    if (picture.channels != 4) return;
    for_each_picture_row_from_copy(
        picture, [&](std::size_t row, std::span<float> out, const PictureData& copy) {
            const float y = static_cast<float>(row) + 0.5f;
            for (std::size_t col = 0; col < picture.width; ++col) {
                const float x = static_cast<float>(col) + 0.5f;
                const Point2f s = source(x, y);
                const Rgba c = bilinear(copy, s[0], s[1]);
                std::copy(c.begin(), c.end(), out.data() + 4 * col);
            }
        });
}

}  // namespace raster
