#pragma once
// The straight-colour conversion of every per-pixel colour look: a premultiplied linear pixel is
// un-premultiplied, clamped to 0..1 and sRGB-encoded; the look changes the encoded colour (and,
// for a key, the alpha); the result is clamped, decoded and premultiplied again. So a look also
// clips straight colours above 1 and alphas above 1, even where its own change is neutral.

#include <optional>
#include <span>
#include <vector>

#include "raster/picture.hpp"
#include "raster/row_loop.hpp"
#include "raster/srgb.hpp"
#include "raster/vectors.hpp"

namespace raster {

// Pixels with an alpha at most this are left as they are.
inline constexpr float look_alpha_floor = 1e-6f;

// v within 0..1; NaN gives 0.
inline float clamp_unit(float v) {
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

// BT.709 luma of an encoded colour.
inline float look_luma(const Rgb& c) {
    return 0.2126f * c[0] + 0.7152f * c[1] + 0.0722f * c[2];
}

// The encoded straight colour of a pixel (R, G, B, A), or nothing when its alpha is at most
// look_alpha_floor (or NaN): such a pixel stays unchanged.
inline std::optional<Rgb> straight(std::span<const float, 4> px) {
    const float a = px[3];
    if (!(a > look_alpha_floor)) return std::nullopt;
    return Rgb{srgb_encode(clamp_unit(px[0] / a)), srgb_encode(clamp_unit(px[1] / a)),
               srgb_encode(clamp_unit(px[2] / a))};
}

// The alpha a look keeps unless its own rules say otherwise.
inline float rejoined_alpha(float alpha) {
    return alpha < 1.0f ? alpha : 1.0f;
}

// Stores an encoded straight colour with a new alpha: each component clamped to 0..1, decoded and
// multiplied by the alpha.
inline void rejoin(std::span<float, 4> px, const Rgb& encoded, float alpha) {
    px[0] = srgb_decode(clamp_unit(encoded[0])) * alpha;
    px[1] = srgb_decode(clamp_unit(encoded[1])) * alpha;
    px[2] = srgb_decode(clamp_unit(encoded[2])) * alpha;
    px[3] = alpha;
}

// Runs a look over a four-channel picture, rows on the pool: look(x, y, colour, alpha) changes
// the encoded straight colour in place and may change alpha, which starts as min(A, 1). Each row's
// colours are encoded together, and decoded together, through srgb_encode_span and
// srgb_decode_span.
template <class Look>
void apply_colour_look(PictureData& picture, Look&& look) {
    if (picture.channels != 4) return;
    const std::size_t width = picture.width;
    for_each_picture_row(picture, [&](std::size_t y, std::span<float> row) {
        std::vector<float> colours(3 * width, 0.0f);
        for (std::size_t x = 0; x < width; ++x) {
            const float* px = row.data() + 4 * x;
            const float a = px[3];
            if (!(a > look_alpha_floor)) continue;
            for (int c = 0; c < 3; ++c) colours[3 * x + c] = clamp_unit(px[c] / a);
        }
        srgb_encode_span(colours);
        for (std::size_t x = 0; x < width; ++x) {
            float* px = row.data() + 4 * x;
            if (!(px[3] > look_alpha_floor)) continue;
            Rgb colour{colours[3 * x], colours[3 * x + 1], colours[3 * x + 2]};
            float alpha = rejoined_alpha(px[3]);
            look(x, y, colour, alpha);
            for (int c = 0; c < 3; ++c) colours[3 * x + c] = clamp_unit(colour[c]);
            // the alpha waits in the colour slot it replaces until the colours are decoded
            px[0] = alpha;
        }
        srgb_decode_span(colours);
        for (std::size_t x = 0; x < width; ++x) {
            float* px = row.data() + 4 * x;
            if (!(px[3] > look_alpha_floor)) continue;
            const float alpha = px[0];
            for (int c = 0; c < 3; ++c) px[c] = colours[3 * x + c] * alpha;
            px[3] = alpha;
        }
    });
}

}  // namespace raster
