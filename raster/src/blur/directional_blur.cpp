/*
 * Blurs along a line and sharpens against a Gaussian blur. The directional blur turns its line
 * into taps, the taps into one stencil of weighted pixels, and the stencil into sample offsets
 * over a copy padded by the stencil's reach, so the sum for each row needs no edge tests. Both
 * blurs read neighbouring pixels from a separate copy, because the picture is overwritten row by
 * row.
 */
#include "raster/blur/directional_blur.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "lanes/offset_sums.hpp"
#include "raster/blur/gaussian.hpp"
#include "raster/rounding.hpp"
#include "raster/row_loop.hpp"
#include "raster/vectors.hpp"

namespace raster {
namespace {

// One pixel a tap touches, at (dx, dy) from the output pixel, with its bilinear weight over the
// tap count.
struct Term {
    std::int64_t dx, dy;
    double weight;
};

// The taps' fixed stencil: each tap at offset t is bilinear's 2 x 2 pixels from floor(t) with
// weights (1 - tx)(1 - ty) / count ..., the same for every pixel; a pixel two taps touch is one
// term, and weightless ones are left out.
std::vector<Term> stencil_of(std::span<const Point2f> taps) {
    std::vector<Term> terms;
    const double count = static_cast<double>(taps.size());
    for (const Point2f& t : taps) {
        const float fx = std::floor(t[0]), fy = std::floor(t[1]);
        // The floor goes down for negative offsets too: -0.25 gives pixel -1 and fraction 0.75, so
        // pixel -1 weighs 0.25 and pixel 0 weighs 0.75.
        const double tx = t[0] - fx, ty = t[1] - fy;
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i) {
                const double weight = (i ? tx : 1 - tx) * (j ? ty : 1 - ty) / count;
                // A tap on a whole pixel would otherwise add neighbours of no weight and widen the
                // padding for nothing.
                if (weight == 0) continue;
                const auto dx = static_cast<std::int64_t>(fx) + i;
                const auto dy = static_cast<std::int64_t>(fy) + j;
                const auto same = std::find_if(terms.begin(), terms.end(), [&](const Term& m) {
                    return m.dx == dx && m.dy == dy;
                });
                if (same != terms.end())
                    same->weight += weight;
                else
                    terms.push_back({dx, dy, weight});
            }
    }
    return terms;
}

// The picture with `left` .. `bottom` pixels more on each side, each a copy of the nearest edge
// pixel: bilinear reads of it are those of the picture with the position held to its pixels.
PictureData held_edges(const PictureData& p, std::size_t left, std::size_t right, std::size_t top,
                       std::size_t bottom) {
    const std::size_t c = p.channels, w = p.width + left + right, h = p.height + top + bottom;
    PictureData out{std::vector<float>(w * h * c), w, h, c};
    for (std::size_t y = 0; y < h; ++y) {
        // Maps a padded row to its source row: with top 2 and height 5, rows 0 to 2 read row 0 and
        // rows 6 and beyond read row 4. The picture must have at least one row, or the clamp's
        // bounds would cross.
        const std::size_t from = std::clamp(y, top, top + p.height - 1) - top;
        const float* in = p.samples.data() + from * p.width * c;
        float* row = out.samples.data() + y * w * c;
        for (std::size_t x = 0; x < left; ++x) std::copy_n(in, c, row + x * c);
        std::copy_n(in, p.width * c, row + left * c);
        for (std::size_t x = left + p.width; x < w; ++x)
            std::copy_n(in + (p.width - 1) * c, c, row + x * c);
    }
    return out;
}

}  // namespace

void directional_blur(PictureData& picture, float angle, float length) {
    const std::size_t c = picture.channels;
    if (picture.width == 0 || picture.height == 0 || c == 0) return;
    const float l = std::clamp(length, 0.0f, 1000.0f);
    // Taps lie at most one pixel apart: length 3.5 gives n = 4 and five taps at -1.75, -0.875, 0,
    // 0.875 and 1.75. The floor of 1 keeps the division by n valid at length 0, where both taps
    // fall on the pixel itself.
    const std::uint64_t n = std::max<std::uint64_t>(ceil_to<std::uint64_t>(l), 1);
    const float theta = angle * 0.017453292f;
    const float sn = std::sin(theta), cs = std::cos(theta);
    std::vector<Point2f> taps;
    for (std::uint64_t k = 0; k <= n; ++k) {
        const float t = (static_cast<float>(k) / static_cast<float>(n) - 0.5f) * l;
        // Rows count downwards, so the minus sign makes a positive angle turn anticlockwise on
        // screen.
        taps.push_back({cs * t, -sn * t});
    }
    const std::vector<Term> terms = stencil_of(taps);
    // The margins start at 0 and grow to the furthest term on each side, so no read from the
    // padded copy leaves it.
    std::int64_t left = 0, right = 0, top = 0, bottom = 0;
    for (const Term& m : terms) {
        left = std::max(left, -m.dx);
        right = std::max(right, m.dx);
        top = std::max(top, -m.dy);
        bottom = std::max(bottom, m.dy);
    }
    const PictureData source =
        held_edges(picture, static_cast<std::size_t>(left), static_cast<std::size_t>(right),
                   static_cast<std::size_t>(top), static_cast<std::size_t>(bottom));
    std::vector<std::int64_t> offsets;
    std::vector<float> weights;
    for (const Term& m : terms) {
        // Offsets count floats in the padded copy, not pixels: with 4 channels and a padded width
        // of 10, the term (-1, 1) is (10 - 1) * 4 = 36.
        offsets.push_back((m.dy * static_cast<std::int64_t>(source.width) + m.dx) *
                          static_cast<std::int64_t>(c));
        weights.push_back(static_cast<float>(m.weight));
    }
    for_each_picture_row(picture, [&](std::size_t y, std::span<float> row) {
        // Steps over the top and left margins to the copy of this row's first pixel.
        const float* from =
            source.samples.data() +
            ((y + static_cast<std::size_t>(top)) * source.width + static_cast<std::size_t>(left)) *
                c;
        lanes::offset_sum(from, offsets.data(), weights.data(), offsets.size(), row.data(),
                          row.size());
    });
}

// Adds back k times the difference from the blurred copy. The last channel is taken as alpha and
// stays as it is; amount is in percent and threshold in steps of 255.
void unsharp_blur(PictureData& picture, float amount, float sigma, float threshold) {
    const std::size_t c = picture.channels;
    // With a single channel there is no colour beside the alpha.
    if (c < 2 || picture.width == 0 || picture.height == 0) return;
    const float k = std::clamp(amount, 0.0f, 1000.0f) / 100.0f;
    const float t0 = std::clamp(threshold, 0.0f, 255.0f) / 255.0f;
    PictureData blurred = picture;
    gaussian_blur(blurred, std::clamp(sigma, 0.0f, 1000.0f));
    for_each_picture_row(picture, [&](std::size_t y, std::span<float> row) {
        const float* b = blurred.samples.data() + y * row.size();
        for (std::size_t i = 0; i < row.size(); i += c) {
            const float alpha = row[i + c - 1];
            // The threshold shrinks with alpha: 51 gives t0 = 0.2, and at alpha 0.5 the limit is
            // 0.1. The small floor matters only near zero alpha.
            const float limit = std::max(alpha, 1e-6f) * t0;
            for (std::size_t j = i; j < i + c - 1; ++j) {
                const float o = row[j], d = o - b[j];
                // Written as a negation so that a NaN difference leaves the sample alone.
                if (!(std::abs(d) >= limit)) continue;
                // Sharpening may not lift a colour above alpha, but one already above it keeps its
                // own value as the cap: at alpha 1, 0.9 + 0.2 is held to 1, while a sample of 1.4
                // may stay 1.4.
                const float hi = o == o ? std::max(alpha, o) : alpha;
                row[j] = std::min(std::max(o + d * k, 0.0f), hi);
            }
        }
    });
}

void CpuKernel<DirectionalBlurEffect>::apply(const DirectionalBlurEffect& e, PictureData& picture,
                                             const EffectPlacement& placement) {
    const double l = static_cast<double>(e.length) * placement.scale;
    // Lengths under about half a pixel, and NaN, leave the picture untouched. The test is on the
    // scaled length, so a small placement can switch the effect off.
    if (!(l >= 0.49999997)) return;
    directional_blur(picture, e.angle, static_cast<float>(l));
}

}  // namespace raster
