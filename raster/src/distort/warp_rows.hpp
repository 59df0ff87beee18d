#pragma once
// The frame every warp shares: a private copy, then every output pixel of every row is the
// bilinear colour of the copy at its source position, x and y the pixel's centre.

#include <vector>

#include "raster/bilinear.hpp"
#include "raster/row_loop.hpp"

namespace raster {

// The source positions of a whole row at a time: positions(y, xs, ys) fills xs[col] and ys[col]
// for the picture's columns of the row whose pixel centres sit at height y.
template <class Positions>
void warp_row_positions(PictureData& picture, Positions&& positions) {
    if (picture.channels != 4) return;
    for_each_picture_row_from_copy(
        picture, [&](std::size_t row, std::span<float> out, const PictureData& copy) {
            std::vector<float> xs(picture.width), ys(picture.width);
            positions(static_cast<float>(row) + 0.5f, xs.data(), ys.data());
            bilinear_row(copy, xs.data(), ys.data(), picture.width, out.data());
        });
}

// The source position of each pixel: source(x, y) of its centre.
template <class Source>
void warp_rows(PictureData& picture, Source&& source) {
    warp_row_positions(picture, [&](float y, float* xs, float* ys) {
        for (std::size_t col = 0; col < picture.width; ++col) {
            const Point2f s = source(static_cast<float>(col) + 0.5f, y);
            xs[col] = s[0];
            ys[col] = s[1];
        }
    });
}

}  // namespace raster
