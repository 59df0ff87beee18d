/*
 * Repaints a picture with a ramp, a four-corner blend, noise or a checkerboard, keeping its alpha
 * as coverage. paint_rows packs the look into rows of four floats and paint_pixels works from
 * those alone, so the two must agree on the layout: row 0 holds the look, the layer's origin and
 * the radial flag, row 1 the layer's box, and the rest depends on the look. Colours are mixed in
 * sRGB, decoded a row at a time, then multiplied by alpha.
 */
#include "raster/generate/paint.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

#include "raster/distort/fractal_noise.hpp"
#include "raster/rounding.hpp"
#include "raster/row_loop.hpp"
#include "raster/srgb.hpp"

namespace raster {
namespace {

Row4 colour_row(const Rgb& c) {
    return {c[0], c[1], c[2], 0.0f};
}

// A fraction held to 0 .. 1, NaN giving 0.
float unit_fraction(float v) {
    return v > 0 ? (v < 1 ? v : 1.0f) : 0.0f;
}

// The slope is zero at both ends, which eases the blend in and out: 0.25 gives 0.156.
float smooth(float t) {
    return t * t * (3.0f - 2.0f * t);
}

Rgb blend(const Row4& a, const Row4& b, float t) {
    return {a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t};
}

}  // namespace

std::vector<Row4> paint_rows(const PaintEffect& effect, const EffectPlacement& placement,
                             std::uint64_t width, std::uint64_t height) {
    const Point2f origin = picture_point(placement, {0, 0});
    const PixelBox box = layer_box(placement, width, height);
    // At least one pixel, because paint_pixels divides by this size.
    const auto cell = [&](float size) {
        return std::max(static_cast<float>(static_cast<double>(size) * placement.scale), 1.0f);
    };
    // The variant's index is the look number that paint_pixels switches on, so reordering the
    // alternatives would break the match.
    const auto look = static_cast<float>(effect.look.index());
    std::vector<Row4> rows{{look, origin[0], origin[1], 0.0f},
                           {static_cast<float>(box.x), static_cast<float>(box.y),
                            std::max(static_cast<float>(box.width), 1.0f),
                            std::max(static_cast<float>(box.height), 1.0f)}};
    if (const auto* ramp = std::get_if<RampLook>(&effect.look)) {
        rows[0][3] = ramp->radial ? 1.0f : 0.0f;
        const Point2f s = picture_point(placement, {ramp->start[0], ramp->start[1]});
        const Point2f e = picture_point(placement, {ramp->end[0], ramp->end[1]});
        rows.push_back({s[0], s[1], e[0], e[1]});
        rows.push_back(colour_row(ramp->from));
        rows.push_back(colour_row(ramp->to));
    } else if (const auto* corners = std::get_if<FourCornersLook>(&effect.look)) {
        for (const Rgb& c : corners->colors) rows.push_back(colour_row(c));
    } else if (const auto* noise = std::get_if<NoiseLook>(&effect.look)) {
        rows.push_back({cell(noise->size), noise->contrast, noise->brightness,
                        static_cast<float>(noise->octaves)});
        // The seed's bits travel unchanged inside a float; converting its value would lose low
        // bits in seeds above 2^24.
        rows.push_back({noise->evolution, std::bit_cast<float>(noise->seed), 0.0f, 0.0f});
    } else if (const auto* checkers = std::get_if<CheckersLook>(&effect.look)) {
        rows.push_back({cell(checkers->size), 0.0f, 0.0f, 0.0f});
        rows.push_back(colour_row(checkers->a));
        rows.push_back(colour_row(checkers->b));
    }
    return rows;
}

void paint_pixels(PictureData& picture, const std::vector<Row4>& rows) {
    // Noise, the shortest look, has exactly four rows. With fewer there is no look to paint, and
    // the picture stays as it is.
    if (picture.channels != 4 || rows.size() < 4) return;
    const int look = saturate_to<int>(rows[0][0]);
    const float ox = rows[0][1], oy = rows[0][2];
    const bool radial = !(rows[0][3] == 0.0f);
    const Row4 box = rows[1];
    const Row4& p2 = rows[2];
    const Row4& p3 = rows[3];
    const auto seed = std::bit_cast<std::uint32_t>(p3[1]);
    const std::uint32_t octaves = saturate_to<std::uint32_t>(p2[3]);
    // Looks 0, 1 and 3 (and any other) at a pixel's centre; the noise (2) comes a row at a time.
    const auto colour_at = [&](float x, float y) -> Rgb {
        switch (look) {
            case 0: {
                const float vx = p2[2] - p2[0], vy = p2[3] - p2[1];
                // The lower limit keeps a ramp whose start and end coincide from dividing by zero.
                // From (0, 0) to (100, 0), the point (25, 0) gives t = 0.25 in both the linear and
                // the radial form.
                const float len2 = std::max(vy * vy + vx * vx, 1e-6f);
                const float ry = y - p2[1], rx = x - p2[0];
                const float t =
                    radial ? std::sqrt((ry * ry + rx * rx) / len2) : (ry * vy + rx * vx) / len2;
                return blend(p3, rows[4], std::clamp(t, 0.0f, 1.0f));
            }
            case 1: {
                const float u = smooth(unit_fraction((x - box[0]) / box[2]));
                const float v = smooth(unit_fraction((y - box[1]) / box[3]));
                // The corner colours come in the order top left, top right, bottom left, bottom
                // right.
                const Rgb top = blend(p2, p3, u);
                const Rgb bottom = blend(rows[4], rows[5], u);
                return {top[0] + (bottom[0] - top[0]) * v, top[1] + (bottom[1] - top[1]) * v,
                        top[2] + (bottom[2] - top[2]) * v};
            }
            default: {
                // Floor rather than truncation, or the cells on either side of the origin would
                // merge. With size 10, a point at (-5, 5) from the origin falls in cell (-1, 0),
                // whose odd parity picks the second colour.
                const auto i = saturate_to<std::int64_t>(std::floor((x - ox) / p2[0]));
                const auto j = saturate_to<std::int64_t>(std::floor((y - oy) / p2[0]));
                const Row4& c = ((i ^ j) & 1) == 0 ? p3 : rows[4];
                return {c[0], c[1], c[2]};
            }
        }
    };
    // A row's colours are decoded together, in planes.
    const std::size_t n = picture.width;
    for_each_picture_row(picture, [&](std::size_t row, std::span<float> out) {
        const float y = static_cast<float>(row) + 0.5f;
        std::vector<float> planes(3 * n);
        // the noise is grey: one plane, read for all three colours
        const bool grey = look == 2;
        if (grey) {
            // Measured from the layer's origin in cells, so the pattern stays fixed to the layer
            // when the picture is padded.
            std::vector<float> xs(n), ys(n, (y - oy) / p2[0]);
            for (std::size_t col = 0; col < n; ++col)
                xs[col] = (static_cast<float>(col) + 0.5f - ox) / p2[0];
            fractal_row(seed, octaves, xs.data(), ys.data(), p3[0], planes.data(), n);
            // Contrast stretches the noise about mid grey before brightness is added: noise 0.6,
            // contrast 2 and brightness 0.1 give 0.2 + 0.5 + 0.1 = 0.8.
            for (std::size_t col = 0; col < n; ++col)
                planes[col] = std::clamp((planes[col] - 0.5f) * p2[1] + 0.5f + p2[2], 0.0f, 1.0f);
        } else {
            for (std::size_t col = 0; col < n; ++col) {
                // The last loop skips pixels by the same alpha limit, so the zeros left in the
                // planes here do not reach the picture.
                if (out[4 * col + 3] <= 1e-6f) continue;
                const Rgb c = colour_at(static_cast<float>(col) + 0.5f, y);
                for (std::size_t k = 0; k < 3; ++k)
                    planes[k * n + col] = std::clamp(c[k], 0.0f, 1.0f);
            }
        }
        // Noise fills the first plane alone, so only its n values need decoding.
        srgb_decode_span(std::span(planes).first(grey ? n : 3 * n));
        for (std::size_t col = 0; col < n; ++col) {
            float* px = out.data() + 4 * col;
            if (px[3] <= 1e-6f) continue;
            // The old colour is replaced, not blended with; only the alpha survives, held to 1.
            const float a = std::min(px[3], 1.0f);
            for (std::size_t k = 0; k < 3; ++k) px[k] = planes[(grey ? 0 : k * n) + col] * a;
            px[3] = a;
        }
    });
}

void CpuKernel<PaintEffect>::apply(const PaintEffect& effect, PictureData& picture,
                                   const EffectPlacement& placement) {
    paint_pixels(picture, paint_rows(effect, placement, picture.width, picture.height));
}

}  // namespace raster
