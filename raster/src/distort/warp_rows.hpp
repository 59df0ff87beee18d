#pragma once
// The frame every warp shares: a private copy, then every output pixel of every row is the
// bilinear colour of the copy at source(x, y), x and y the pixel's centre.

#include <vector>

#include "raster/bilinear.hpp"
#include "raster/row_loop.hpp"

namespace raster {

template <class Source>
void warp_rows(PictureData& picture, Source&& source) {
    if (picture.channels != 4) return;
    for_each_picture_row_from_copy(
        picture, [&](std::size_t row, std::span<float> out, const PictureData& copy) {
            const float y = static_cast<float>(row) + 0.5f;
            std::vector<float> xs(picture.width), ys(picture.width);
            for (std::size_t col = 0; col < picture.width; ++col) {
                const Point2f s = source(static_cast<float>(col) + 0.5f, y);
                xs[col] = s[0];
                ys[col] = s[1];
            }
            bilinear_row(copy, xs.data(), ys.data(), picture.width, out.data());
        });
}

}  // namespace raster
