#pragma once
// The straight-colour conversion of every per-pixel colour look: a premultiplied linear pixel is
// un-premultiplied, clamped to 0..1 and sRGB-encoded; the look changes the encoded colour (and,
// for a key, the alpha); the result is clamped, decoded and premultiplied again. So a look also
// clips straight colours above 1 and alphas above 1, even where its own change is neutral.

#include <optional>
#include <span>
#include <vector>

#include "raster/picture.hpp"
#include "raster/pixel_planes.hpp"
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

// The frame of every look over the n four-channel pixels of row y at px: their colours are made
// straight into planes of red, green and blue (0 where the alpha is at most look_alpha_floor)
// and encoded together; body(y, r, g, b, n) changes the n encoded colours in place; they are
// clamped to 0..1, decoded together and stored with the alpha min(A, 1), except in the pixels
// left unchanged.
template <class Body>
void look_row_through_planes(float* px, std::size_t y, std::size_t n, Body& body) {
    std::vector<float> planes(3 * n);
    straight_planes(px, n, Straight::look, planes.data());
    srgb_encode_span(planes);
    body(y, planes.data(), planes.data() + n, planes.data() + 2 * n, n);
    clamp_unit_span(planes.data(), planes.size());
    srgb_decode_span(planes);
    rejoin_look_planes(px, n, planes.data());
}

// look_row_through_planes over every row of a four-channel picture, rows on the pool.
template <class Body>
void apply_look_planes(PictureData& picture, Body&& body) {
    if (picture.channels != 4) return;
    const std::size_t n = picture.width;
    for_each_picture_row(picture, [&](std::size_t y, std::span<float> row) {
        look_row_through_planes(row.data(), y, n, body);
    });
}

}  // namespace raster
