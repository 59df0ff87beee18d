/*
 * Smooths noise in two ways: median_pass replaces a pixel by the one of median luminance in its
 * window, and bilateral_pass by a weighted mean of its 5 × 5 window. Both first store what the
 * windows need in HeldPlanes and then overwrite the picture row by row through median_choices or
 * bilateral_row. No row reads the picture's neighbouring rows while they are being written, so the
 * rows may be worked in any order. The two apply methods turn the settings into a window radius or
 * a sigma.
 */
#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "raster/refine/refine_effects.hpp"
#include "raster/rounding.hpp"
#include "raster/row_loop.hpp"
#include "refine/bilateral_rows.hpp"
#include "refine/held_planes.hpp"
#include "refine/median_choices.hpp"
#include "refine/median_denoise_passes.hpp"

namespace raster {
namespace refine {
namespace {

// Must hold before HeldPlanes is built, which reads four floats a pixel and repeats the first and
// last column of each row.
bool has_pixels(const PictureData& p) {
    return p.channels == 4 && p.width > 0 && p.height > 0 &&
           p.samples.size() >= 4 * p.width * p.height;
}

}  // namespace

// k must be 1 or 2: the offset tables hold 25 entries and the row list 5.
void median_pass(PictureData& picture, std::size_t k, LaneSet lanes) {
    if (!has_pixels(picture)) return;
    const std::size_t side = 2 * k + 1;
    // Margin k on both sides plus the slack gives width + 2 k + median_lanes floats a row, just
    // what median_choices asks for.
    const HeldPlanes<1> keys(picture, k, median_lanes, [](const float* px, float* key) {
        key[0] = 0.0722f * px[2] + (0.7152f * px[1] + 0.2126f * px[0]);
    });
    const auto w = static_cast<std::int64_t>(picture.width);
    const auto h = static_cast<std::int64_t>(picture.height);
    const auto r = static_cast<std::int64_t>(k), s = static_cast<std::int64_t>(side);
    // the column and row offsets of each window entry
    std::array<std::int64_t, 25> across{}, down{};
    for (std::int64_t e = 0; e < s * s; ++e) {
        // For side 3, entry 5 gives across 1 and down 0, the right-hand neighbour.
        across[static_cast<std::size_t>(e)] = e % s - r;
        down[static_cast<std::size_t>(e)] = e / s - r;
    }
    // a private copy of the pixels, taken on the pool: rows are written in place
    const std::size_t row_samples = 4 * picture.width;
    const auto copy = std::make_unique_for_overwrite<float[]>(row_samples * picture.height);
    for_each_row(picture.height, [&](std::size_t y) {
        std::copy_n(picture.samples.data() + y * row_samples, row_samples,
                    copy.get() + y * row_samples);
    });
    for_each_picture_row(picture, [&](std::size_t y, std::span<float> row) {
        const auto yi = static_cast<std::int64_t>(y);
        std::array<const float*, 5> rows{};
        for (std::int64_t dy = 0; dy < s; ++dy)
            rows[static_cast<std::size_t>(dy)] = keys.row(0, yi + dy - r);
        // Whole vectors are stored, so the last one may run past the width: 10 pixels in lanes of
        // 8 write 16 entries.
        std::vector<std::int32_t> choice(picture.width + median_lanes);
        median_choices(rows.data(), side, picture.width, choice.data(), lanes);
        for (std::int64_t x = 0; x < w; ++x) {
            const std::int32_t entry = choice[static_cast<std::size_t>(x)];
            // NaN keys can leave a window without a median; the pixel then stays as it was.
            if (entry < 0) continue;
            const auto e = static_cast<std::size_t>(entry);
            // Clamping matches the held edges of the keys, so the pixel copied is the one whose
            // key was chosen: column 0 with across -1 reads column 0.
            const std::int64_t sx = std::clamp<std::int64_t>(x + across[e], 0, w - 1);
            const std::int64_t sy = std::clamp<std::int64_t>(yi + down[e], 0, h - 1);
            std::copy_n(copy.get() + 4 * (sy * w + sx), 4, row.data() + 4 * x);
        }
    });
}

// sigma must be above 0, as the next step divides by its square; 0.16 gives an inverse of about
// 19.5.
void bilateral_pass(PictureData& picture, float sigma, LaneSet lanes) {
    if (!has_pixels(picture)) return;
    const float inverse = 1.0f / (2.0f * (sigma * sigma));
    std::array<float, 25> spatial{};
    // Dividing by 4.5 = 2 × 1.5² makes a Gaussian of sigma 1.5 pixels: a corner tap gets -8 / 4.5,
    // a weight of about 0.17.
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            spatial[static_cast<std::size_t>(5 * (dy + 2) + dx + 2)] =
                -static_cast<float>(dx * dx + dy * dy) / 4.5f;
    // the channels, planes 0 .. 3, and the luminance, plane 4
    const HeldPlanes<5> planes(picture, 2, bilateral_lanes, [](const float* px, float* values) {
        std::copy_n(px, 4, values);
        values[4] = 0.2126f * px[0] + 0.7152f * px[1] + 0.0722f * px[2];
    });
    for_each_picture_row(picture, [&](std::size_t y, std::span<float> row) {
        std::array<const float*, 25> rows{};
        // At the top, y + dy - 2 goes negative, which the signed cast allows and row() holds to
        // row 0.
        for (std::size_t c = 0; c < 5; ++c)
            for (std::size_t dy = 0; dy < 5; ++dy)
                rows[5 * c + dy] = planes.row(c, static_cast<std::int64_t>(y + dy) - 2);
        bilateral_row(rows.data(), spatial.data(), inverse, picture.width, row.data(), lanes);
    });
}

}  // namespace refine

void CpuKernel<MedianEffect>::apply(const MedianEffect& e, PictureData& picture,
                                    const EffectPlacement& placement) {
    if (e.radius <= 0) return;
    const std::int32_t r = round_to<std::int32_t>(static_cast<double>(e.radius) * placement.scale);
    // Any positive radius filters with at least the 3 × 3 window, even when scaling rounds it to
    // 0, and none goes beyond 5 × 5.
    refine::median_pass(picture, r >= 2 ? 2 : 1, lanes::widest_lane_set());
}

void CpuKernel<DenoiseEffect>::apply(const DenoiseEffect& e, PictureData& picture,
                                     const EffectPlacement&) {
    if (!(e.amount > 0)) return;
    // Maps the amount to a luminance sigma from 0.01 to 0.16, never 0; amount 0.5 gives 0.085.
    refine::bilateral_pass(picture, std::min(e.amount, 1.0f) * 0.15f + 0.01f,
                           lanes::widest_lane_set());
}

}  // namespace raster
