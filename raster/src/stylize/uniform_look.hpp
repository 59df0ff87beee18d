#pragma once
// Per-pixel looks written for any arithmetic type (float, or vectors of eight or sixteen floats
// with GCC's vector operators): colour_look.hpp's conversion with the sRGB curves without tables
// (srgb_encode_unit and srgb_decode_unit, a few units in the last place from srgb_encode and
// srgb_decode), each pixel's colour in registers from loading to storing, sixteen pixels at a
// time where the processor has AVX-512, eight where it has AVX2 and FMA, else one: the same bits
// on each. A look's body takes its values by reference and calls no function taking or giving
// vectors by value (any_lanes.hpp's helpers change their arguments in place), so no vector
// crosses functions of different targets.

#include <immintrin.h>

#include <algorithm>
#include <cstring>

#include "lanes/any_lanes.hpp"
#include "lanes/avx2.hpp"
#include "lanes/avx512.hpp"
#include "lanes/srgb_lanes.hpp"
#include "raster/colour_look.hpp"
#include "raster/row_loop.hpp"

namespace raster {

// The pixels a look changes, one or a vector of them: the encoded straight colour (in and out),
// the pixel's alpha as it came, the alpha stored (min(a, 1) unless the look sets it), the
// pixels' columns and their row.
template <class V>
struct LookLanes {
    V r, g, b;
    V a;
    V alpha;
    V x;
    std::size_t y;
};

namespace detail {

// One pixel through the look: colour_look.hpp's conversion with the curves without tables.
template <class Look>
void uniform_look_one(float* px, std::size_t x, std::size_t y, Look& look) {
    const float a = px[3];
    if (!(a > look_alpha_floor)) return;
    LookLanes<float> p;
    p.r = lanes::srgb_encode_unit(clamp_unit(px[0] / a));
    p.g = lanes::srgb_encode_unit(clamp_unit(px[1] / a));
    p.b = lanes::srgb_encode_unit(clamp_unit(px[2] / a));
    p.a = a;
    p.alpha = rejoined_alpha(a);
    p.x = static_cast<float>(x);
    p.y = y;
    look(p);
    px[0] = lanes::srgb_decode_unit(clamp_unit(p.r)) * p.alpha;
    px[1] = lanes::srgb_decode_unit(clamp_unit(p.g)) * p.alpha;
    px[2] = lanes::srgb_decode_unit(clamp_unit(p.b)) * p.alpha;
    px[3] = p.alpha;
}

// The encoded straight colours and the alphas of a run of up to look_tile pixels between the
// passes of uniform_look_run.
inline constexpr std::size_t look_tile = 64;
struct LookTile {
    alignas(32) float r[look_tile], g[look_tile], b[look_tile], a[look_tile], alpha[look_tile];
};

// One colour of eight pixels as uniform_look_one takes it in (0 where not `opaque`), and as it
// gives it back from the look, times `alpha`; written out for each colour, so that every value
// stays in registers.
__attribute__((target("avx2,fma"), always_inline)) inline __m256 encoded_straight(__m256 colour,
                                                                                  __m256 a,
                                                                                  __m256 opaque) {
    return lanes::srgb_encode_unit(
        _mm256_and_ps(lanes::clamp_unit(_mm256_div_ps(colour, a)), opaque));
}
__attribute__((target("avx2,fma"), always_inline)) inline __m256 decoded_rejoined(
    const float* encoded, __m256 alpha) {
    return _mm256_mul_ps(lanes::srgb_decode_unit(lanes::clamp_unit(_mm256_load_ps(encoded))),
                         alpha);
}

// uniform_look_one on the 8 `groups` pixels from px on, at columns x on, with its bits, in three
// passes over the run: straight colours and their encoding, the look, the decoding and the
// rejoining. Each pass keeps its own constants in registers where one pass of it all would not
// fit AVX2's sixteen.
template <class Look>
__attribute__((target("avx2,fma"), always_inline)) inline void uniform_look_run(
    float* px, std::size_t x, std::size_t groups, std::size_t y, Look& look) {
    LookTile t;
    const __m256 one = _mm256_set1_ps(1.0f), floor = _mm256_set1_ps(look_alpha_floor);
    // the groups whose pixels all have alphas above the floor, bit j for group j
    unsigned every_pixel = 0;
    for (std::size_t j = 0; j < groups; ++j) {
        const lanes::Channels c = lanes::take_apart(px + 32 * j);
        const __m256 opaque = _mm256_cmp_ps(c.a, floor, _CMP_GT_OQ);
        if (_mm256_movemask_ps(opaque) == 0xff) every_pixel |= 1u << j;
        _mm256_store_ps(t.r + 8 * j, encoded_straight(c.r, c.a, opaque));
        _mm256_store_ps(t.g + 8 * j, encoded_straight(c.g, c.a, opaque));
        _mm256_store_ps(t.b + 8 * j, encoded_straight(c.b, c.a, opaque));
        _mm256_store_ps(t.a + 8 * j, c.a);
    }
    // the lanes hold pixels 0, 2, 4, 6, 1, 3, 5, 7
    const __m256 order = _mm256_setr_ps(0, 2, 4, 6, 1, 3, 5, 7);
    for (std::size_t j = 0; j < groups; ++j) {
        const __m256 a = _mm256_load_ps(t.a + 8 * j);
        const __m256 columns =
            _mm256_add_ps(_mm256_set1_ps(static_cast<float>(x + 8 * j)), order);
        LookLanes<lanes::Floats8> p{_mm256_load_ps(t.r + 8 * j),
                                    _mm256_load_ps(t.g + 8 * j),
                                    _mm256_load_ps(t.b + 8 * j),
                                    a,
                                    _mm256_blendv_ps(one, a, _mm256_cmp_ps(a, one, _CMP_LT_OQ)),
                                    columns,
                                    y};
        look(p);
        _mm256_store_ps(t.r + 8 * j, p.r);
        _mm256_store_ps(t.g + 8 * j, p.g);
        _mm256_store_ps(t.b + 8 * j, p.b);
        _mm256_store_ps(t.alpha + 8 * j, p.alpha);
    }
    for (std::size_t j = 0; j < groups; ++j) {
        const __m256 alpha = _mm256_load_ps(t.alpha + 8 * j);
        lanes::Channels made{decoded_rejoined(t.r + 8 * j, alpha),
                             decoded_rejoined(t.g + 8 * j, alpha),
                             decoded_rejoined(t.b + 8 * j, alpha), alpha};
        if (!(every_pixel >> j & 1)) {
            // the pixels at or below the floor as they came
            const lanes::Channels c = lanes::take_apart(px + 32 * j);
            const __m256 opaque = _mm256_cmp_ps(c.a, floor, _CMP_GT_OQ);
            made = {_mm256_blendv_ps(c.r, made.r, opaque), _mm256_blendv_ps(c.g, made.g, opaque),
                    _mm256_blendv_ps(c.b, made.b, opaque), _mm256_blendv_ps(c.a, made.a, opaque)};
        }
        lanes::put_together(px + 32 * j, made);
    }
}

// uniform_look_one on sixteen pixels, with its bits.
template <class Look>
__attribute__((target("avx512f"), always_inline)) inline void uniform_look_sixteen(float* px,
                                                                                   std::size_t x,
                                                                                   std::size_t y,
                                                                                   Look& look) {
    lanes::WideChannels c = lanes::take_apart_16(px);
    const __m512 one = _mm512_set1_ps(1.0f);
    const __mmask16 opaque = _mm512_cmp_ps_mask(c.a, _mm512_set1_ps(look_alpha_floor), _CMP_GT_OQ);
    __m512 r = lanes::srgb_encode_unit(
        _mm512_maskz_mov_ps(opaque, lanes::clamp_unit(_mm512_div_ps(c.r, c.a))));
    __m512 g = lanes::srgb_encode_unit(
        _mm512_maskz_mov_ps(opaque, lanes::clamp_unit(_mm512_div_ps(c.g, c.a))));
    __m512 b = lanes::srgb_encode_unit(
        _mm512_maskz_mov_ps(opaque, lanes::clamp_unit(_mm512_div_ps(c.b, c.a))));
    const __m512 columns =
        _mm512_add_ps(_mm512_set1_ps(static_cast<float>(x)),
                      _mm512_setr_ps(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
    LookLanes<lanes::Floats16> p{
        r,
        g,
        b,
        c.a,
        _mm512_mask_blend_ps(_mm512_cmp_ps_mask(c.a, one, _CMP_LT_OQ), one, c.a),
        columns,
        y};
    look(p);
    const __m512 alpha = p.alpha;
    const __m512 colour[3] = {p.r, p.g, p.b};
    __m512* out[3] = {&c.r, &c.g, &c.b};
    for (int k = 0; k < 3; ++k) {
        const __m512 v = lanes::srgb_decode_unit(lanes::clamp_unit(colour[k]));
        *out[k] = _mm512_mask_blend_ps(opaque, *out[k], _mm512_mul_ps(v, alpha));
    }
    c.a = _mm512_mask_blend_ps(opaque, c.a, alpha);
    lanes::put_together_16(px, c);
}

// The pixels x0 .. n - 1 of row y at px (pointing at pixel x0) through the look, in runs of
// look_tile pixels (eight at a time); the last ones as a group padded with clear pixels, which a
// look leaves as they are.
template <class Look>
__attribute__((target("avx2,fma"), flatten)) void uniform_look_row_by_eight(
    float* px, std::size_t x0, std::size_t n, std::size_t y, Look& look) {
    std::size_t x = x0;
    while (n - x >= 8) {
        const std::size_t groups = std::min(look_tile, n - x) / 8;
        uniform_look_run(px + 4 * (x - x0), x, groups, y, look);
        x += 8 * groups;
    }
    if (x == n) return;
    float group[4 * 8] = {};
    std::memcpy(group, px + 4 * (x - x0), 4 * (n - x) * sizeof(float));
    uniform_look_run(group, x, 1, y, look);
    std::memcpy(px + 4 * (x - x0), group, 4 * (n - x) * sizeof(float));
}

// uniform_look_row_by_eight sixteen pixels at a time, the last ones by eight.
template <class Look>
__attribute__((target("avx512f"), flatten)) void uniform_look_row_by_sixteen(float* px,
                                                                             std::size_t n,
                                                                             std::size_t y,
                                                                             Look& look) {
    std::size_t x = 0;
    for (; x + 16 <= n; x += 16) uniform_look_sixteen(px + 4 * x, x, y, look);
    uniform_look_row_by_eight(px + 4 * x, x, n, y, look);
}

}  // namespace detail

// Runs a look: look(p) changes the LookLanes p of sixteen, eight or one pixel at a time
// (registers or floats, with the same operations, so the same bits).
template <class Look>
void apply_lanes_look(PictureData& picture, Look&& look) {
    if (picture.channels != 4) return;
    const std::size_t width = picture.width;
    for_each_picture_row(picture, [&](std::size_t y, std::span<float> row) {
        if (lanes::has_avx512())
            return detail::uniform_look_row_by_sixteen(row.data(), width, y, look);
        if (lanes::has_avx2() && lanes::has_fma())
            return detail::uniform_look_row_by_eight(row.data(), 0, width, y, look);
        for (std::size_t x = 0; x < width; ++x)
            detail::uniform_look_one(row.data() + 4 * x, x, y, look);
    });
}

// Runs a look that reads only the colour: look(r, g, b) changes the encoded colours.
template <class Look>
void apply_uniform_look(PictureData& picture, Look&& look) {
    apply_lanes_look(picture, [&](auto& p) { look(p.r, p.g, p.b); });
}

}  // namespace raster
