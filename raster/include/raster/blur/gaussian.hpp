#pragma once
// The Gaussian blur that the blur, glow, drop shadow, bevel and outline effects and the mask
// feathers share, with its building blocks. Edges are held (outside the picture the edge pixel
// repeats) and every channel is blurred alike, alpha included. Up to a standard deviation of 8
// an exact sampled kernel runs; above it three running-sum box passes take its place. Each pass
// runs along the rows, then down strips of columns, in place; every output sample is made from
// source samples alone, in a fixed order, so the result does not depend on the number of threads.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "raster/picture.hpp"

namespace raster {

// The largest box radius in pixels, on the processor and the GPU alike; a larger one acts as this
// one, so that a radius scaled without bound costs bounded memory and time.
inline constexpr std::int64_t max_box_radius = 16384;
// The largest standard deviation in pixels; a larger one, infinity included, blurs as this one,
// whose box radii stay within max_box_radius.
inline constexpr float max_blur_sigma = 16384.0f;

// How a blur of one standard deviation is built; the GPU blur builds the same.
struct GaussianPlan {
    enum class Path { none, exact, boxes };
    Path path = Path::none;
    // Exact path: the kernel has 2 radius + 1 taps.
    std::int64_t radius = 0;
    // Box path: the radii of the three passes, in order.
    std::array<std::int64_t, 3> box_radii{};
};

// none when sigma is NaN or below 0.3; exact up to 8 (radius ceil(3 sigma) in single precision);
// boxes above (sigma 10 gives radii 9, 9 and 10), sigma taken at most max_blur_sigma.
GaussianPlan gaussian_plan(float sigma);

// The exact path's weights for offsets -radius .. radius: exp(-k² / ((sigma + sigma) sigma)) in
// single precision, each divided by their sum taken in ascending order from -0.
std::vector<float> gaussian_weights(float sigma, std::int64_t radius);

// Blurs a picture of 1 to 4 channels in place; nothing when the plan is none or the picture has
// no columns or rows. Each output sample of the exact path adds the sources at offsets -k and +k
// before weighting them, from the outermost pair in, with one rounding per multiply-add, the
// centre last; along the rows first, then down the columns.
void gaussian_blur(PictureData& picture, float sigma);

// One running-mean pass of width 2 radius + 1 along a row of 1 to 4 channels, edges held:
// window sum (from -0, added tap by tap, then moved by (entering - leaving)) times the
// single-precision 1 / (2 radius + 1). Radius 0 leaves the row alone; a radius above
// max_box_radius acts as max_box_radius.
void box_blur_row(std::span<float> row, std::size_t channels, std::int64_t radius);

// One box pass along the rows and one down the columns (the box blur effect's blur).
void box_blur(PictureData& picture, std::int64_t radius);

}  // namespace raster
