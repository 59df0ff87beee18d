#include <immintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "color/cube_lut.hpp"
#include "lanes/avx2.hpp"
#include "lanes/avx512.hpp"
#include "raster/adjust/adjust_effects.hpp"
#include "raster/row_loop.hpp"
#include "raster/srgb.hpp"

namespace raster {
namespace {

// A pixel's four channels in one register.
using Pixel = float __attribute__((vector_size(16)));
using PixelIndex = std::int32_t __attribute__((vector_size(16)));

// The orders of the fractions, largest first, that pick cube_tetrahedral's six tetrahedra.
constexpr std::uint8_t tetrahedron_order[6][3] = {{0, 1, 2}, {0, 2, 1}, {2, 0, 1},
                                                  {2, 1, 0}, {1, 2, 0}, {1, 0, 2}};

// The linear table walk of a cube without a shaper, a pixel in registers and no branch on its
// colour; each channel gets map_color's and the scalar walk's operations in their order, so
// their bits. The domain 0 .. 1 skips its subtraction and division, which change no value there.
[[gnu::always_inline]] inline void map_row_through_cube(const color::CubeLutData& table,
                                                        float amount, std::span<float> row) {
    const std::span<const float> cube = table.cube();
    const std::uint32_t n = table.cube_size;
    const float top = static_cast<float>(n - 1);
    const Pixel lo{table.input_lo[0], table.input_lo[1], table.input_lo[2], 0.0f};
    const Pixel span{table.input_hi[0] - table.input_lo[0], table.input_hi[1] - table.input_lo[1],
                     table.input_hi[2] - table.input_lo[2], 1.0f};
    const bool unit_domain = lo[0] == 0.0f && lo[1] == 0.0f && lo[2] == 0.0f && span[0] == 1.0f &&
                             span[1] == 1.0f && span[2] == 1.0f;
    const PixelIndex last = PixelIndex{} + static_cast<std::int32_t>(n - 2);
    const std::size_t step[3] = {1, n, std::size_t{n} * n};
    const std::size_t far_corner = 3 * (step[0] + step[1] + step[2]);
    for (std::size_t i = 0; i + 4 <= row.size(); i += 4) {
        float* px = row.data() + i;
        const float a = px[3];
        if (!(a > 0.0f)) continue;
        Pixel p;
        std::memcpy(&p, px, sizeof p);
        const Pixel c = p / a;
        const Pixel v = c == c ? c : Pixel{};
        Pixel t = unit_domain ? v : (v - lo) / span;
        t = t > 0.0f ? (t < 1.0f ? t : 1.0f) : Pixel{};
        const Pixel x = t * top;
        PixelIndex index = x > 0.0f ? __builtin_convertvector(x, PixelIndex) : PixelIndex{};
        index = index < last ? index : last;
        const Pixel f = x - __builtin_convertvector(index, Pixel);
        // the tetrahedron, as cube_tetrahedral's comparisons choose it
        const int rg = f[0] > f[1], gb = f[1] > f[2], rb = f[0] > f[2], bg = f[2] > f[1],
                  br = f[2] > f[0];
        const int when_rg = (1 - gb) * (2 - rb);
        const int otherwise = 3 + (1 - bg) * (2 - br);
        const std::uint8_t* order = tetrahedron_order[otherwise + rg * (when_rg - otherwise)];
        const float w0 = 1.0f - f[order[0]];
        const float wa = f[order[0]] - f[order[1]];
        const float wb = f[order[1]] - f[order[2]];
        const float w3 = f[order[2]];
        const float* c000 =
            cube.data() +
            3 * (static_cast<std::size_t>(index[0]) +
                 n * (static_cast<std::size_t>(index[1]) + n * static_cast<std::size_t>(index[2])));
        const float* corner_a = c000 + 3 * step[order[0]];
        const float* corner_b = corner_a + 3 * step[order[1]];
        // only the far corner can be the cube's last entry: it is read from one float before
        Pixel e000, ea, eb, e111;
        std::memcpy(&e000, c000, sizeof e000);
        std::memcpy(&ea, corner_a, sizeof ea);
        std::memcpy(&eb, corner_b, sizeof eb);
        std::memcpy(&e111, c000 + far_corner - 1, sizeof e111);
        e111 = __builtin_shufflevector(e111, e111, 1, 2, 3, 3);
        const Pixel mapped = e000 * w0 + ea * wa + eb * wb + e111 * w3;
        Pixel out = (c + (mapped - c) * amount) * a;
        out[3] = a;
        std::memcpy(px, &out, sizeof out);
    }
}

// Per lane, f0 where o is 0, f1 where it is 1, f2 otherwise.
__attribute__((target("avx2"), always_inline)) inline __m256 pick(__m256i o, __m256 f0, __m256 f1,
                                                                  __m256 f2) {
    const __m256 is0 = _mm256_castsi256_ps(_mm256_cmpeq_epi32(o, _mm256_setzero_si256()));
    const __m256 is1 = _mm256_castsi256_ps(_mm256_cmpeq_epi32(o, _mm256_set1_epi32(1)));
    return _mm256_blendv_ps(_mm256_blendv_ps(f2, f1, is1), f0, is0);
}

// 1 in the lanes where a > b, else 0.
__attribute__((target("avx2"), always_inline)) inline __m256i greater(__m256 a, __m256 b) {
    return _mm256_srli_epi32(_mm256_castps_si256(_mm256_cmp_ps(a, b, _CMP_GT_OQ)), 31);
}

// map_row_through_cube eight pixels at a time, the pixels' channels in registers of their own
// (in the unpacked order of lanes::take_apart, which every step keeps): the same operations on
// each channel in the same order, so the same bits; each corner's three entries read as one
// 16-byte load a pixel.
__attribute__((target("avx2"))) void map_row_through_cube_avx2(const color::CubeLutData& table,
                                                               float amount, std::span<float> row) {
    const float* cube = table.cube().data();
    const std::uint32_t n = table.cube_size;
    const __m256 top = _mm256_set1_ps(static_cast<float>(n - 1));
    const bool unit_domain = table.input_lo == color::Rgb{0, 0, 0} &&
                             table.input_hi[0] - table.input_lo[0] == 1.0f &&
                             table.input_hi[1] - table.input_lo[1] == 1.0f &&
                             table.input_hi[2] - table.input_lo[2] == 1.0f;
    const __m256i last = _mm256_set1_epi32(static_cast<int>(n - 2));
    const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1.0f);
    const __m256 weight = _mm256_set1_ps(amount);
    // entry steps along red, green and blue, times three floats
    const __m256i steps =
        _mm256_setr_epi32(3, 3 * static_cast<int>(n), 3 * static_cast<int>(n * n), 0, 0, 0, 0, 0);
    const int far_corner = 3 * static_cast<int>(1 + n + n * n);
    // order[k] of tetrahedron_order by the lanes' tetrahedron
    const __m256i orders[3] = {_mm256_setr_epi32(0, 0, 2, 2, 1, 1, 0, 0),
                               _mm256_setr_epi32(1, 2, 0, 1, 2, 0, 0, 0),
                               _mm256_setr_epi32(2, 1, 1, 0, 0, 2, 0, 0)};
    const std::size_t pixels = row.size() / 4;
    std::size_t x = 0;
    for (; x + 8 <= pixels; x += 8) {
        float* px = row.data() + 4 * x;
        const lanes::Channels p = lanes::take_apart(px);
        const __m256 shown = _mm256_cmp_ps(p.a, zero, _CMP_GT_OQ);
        if (_mm256_movemask_ps(shown) == 0) continue;
        const __m256 colour[3] = {_mm256_div_ps(p.r, p.a), _mm256_div_ps(p.g, p.a),
                                  _mm256_div_ps(p.b, p.a)};
        __m256 frac[3];
        __m256i index[3];
#pragma GCC unroll 3
        for (int k = 0; k < 3; ++k) {
            const __m256 c = colour[k];
            const __m256 v = _mm256_and_ps(c, _mm256_cmp_ps(c, c, _CMP_ORD_Q));
            __m256 t = unit_domain
                           ? v
                           : _mm256_div_ps(_mm256_sub_ps(v, _mm256_set1_ps(table.input_lo[k])),
                                           _mm256_set1_ps(table.input_hi[k] - table.input_lo[k]));
            t = _mm256_and_ps(_mm256_blendv_ps(one, t, _mm256_cmp_ps(t, one, _CMP_LT_OQ)),
                              _mm256_cmp_ps(t, zero, _CMP_GT_OQ));
            const __m256 scaled = _mm256_mul_ps(t, top);
            const __m256i whole =
                _mm256_and_si256(_mm256_cvttps_epi32(scaled),
                                 _mm256_castps_si256(_mm256_cmp_ps(scaled, zero, _CMP_GT_OQ)));
            index[k] = _mm256_min_epi32(whole, last);
            frac[k] = _mm256_sub_ps(scaled, _mm256_cvtepi32_ps(index[k]));
        }
        // the tetrahedron, as map_row_through_cube picks it
        const __m256i rg = greater(frac[0], frac[1]), gb = greater(frac[1], frac[2]);
        const __m256i rb = greater(frac[0], frac[2]), bg = greater(frac[2], frac[1]);
        const __m256i br = greater(frac[2], frac[0]);
        const __m256i ones = _mm256_set1_epi32(1), twos = _mm256_set1_epi32(2);
        const __m256i when_rg =
            _mm256_mullo_epi32(_mm256_sub_epi32(ones, gb), _mm256_sub_epi32(twos, rb));
        const __m256i otherwise = _mm256_add_epi32(
            _mm256_set1_epi32(3),
            _mm256_mullo_epi32(_mm256_sub_epi32(ones, bg), _mm256_sub_epi32(twos, br)));
        const __m256i which = _mm256_add_epi32(
            otherwise, _mm256_mullo_epi32(rg, _mm256_sub_epi32(when_rg, otherwise)));
        __m256i order[3];
        __m256 fo[3];
#pragma GCC unroll 3
        for (int k = 0; k < 3; ++k) {
            order[k] = _mm256_permutevar8x32_epi32(orders[k], which);
            fo[k] = pick(order[k], frac[0], frac[1], frac[2]);
        }
        const __m256 w0 = _mm256_sub_ps(one, fo[0]);
        const __m256 wa = _mm256_sub_ps(fo[0], fo[1]);
        const __m256 wb = _mm256_sub_ps(fo[1], fo[2]);
        const __m256 w3 = fo[2];
        const __m256i n_lanes = _mm256_set1_epi32(static_cast<int>(n));
        const __m256i base = _mm256_mullo_epi32(
            _mm256_set1_epi32(3),
            _mm256_add_epi32(
                index[0],
                _mm256_mullo_epi32(
                    n_lanes, _mm256_add_epi32(index[1], _mm256_mullo_epi32(n_lanes, index[2])))));
        const __m256i at_a = _mm256_add_epi32(base, _mm256_permutevar8x32_epi32(steps, order[0]));
        const __m256i at_b = _mm256_add_epi32(at_a, _mm256_permutevar8x32_epi32(steps, order[1]));
        const __m256i at_far = _mm256_add_epi32(base, _mm256_set1_epi32(far_corner - 1));
        alignas(32) std::int32_t offsets[4][8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(offsets[0]), base);
        _mm256_store_si256(reinterpret_cast<__m256i*>(offsets[1]), at_a);
        _mm256_store_si256(reinterpret_cast<__m256i*>(offsets[2]), at_b);
        _mm256_store_si256(reinterpret_cast<__m256i*>(offsets[3]), at_far);
        // take_apart hands pixel k to lane j where k = 0, 2, 4, 6, 1, 3, 5, 7 for j = 0 .. 7, so
        // lane j's entry goes in as pixel k
        constexpr int lane_of[8] = {0, 4, 1, 5, 2, 6, 3, 7};
        lanes::Channels corner[4];
#pragma GCC unroll 4
        for (int q = 0; q < 4; ++q) {
            const float* at[8];
#pragma GCC unroll 8
            for (int k = 0; k < 8; ++k) at[k] = cube + offsets[q][lane_of[k]];
            corner[q] = lanes::take_apart(at);
        }
        // the far corner was read from one float before its entry
        const __m256 e111[3] = {corner[3].g, corner[3].b, corner[3].a};
        const __m256 e000[3] = {corner[0].r, corner[0].g, corner[0].b};
        const __m256 ea[3] = {corner[1].r, corner[1].g, corner[1].b};
        const __m256 eb[3] = {corner[2].r, corner[2].g, corner[2].b};
        __m256 out[3];
#pragma GCC unroll 3
        for (int k = 0; k < 3; ++k) {
            const __m256 mapped = _mm256_add_ps(
                _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(e000[k], w0), _mm256_mul_ps(ea[k], wa)),
                              _mm256_mul_ps(eb[k], wb)),
                _mm256_mul_ps(e111[k], w3));
            const __m256 c = colour[k];
            out[k] = _mm256_mul_ps(
                _mm256_add_ps(c, _mm256_mul_ps(_mm256_sub_ps(mapped, c), weight)), p.a);
        }
        const lanes::Channels original = p;
        lanes::put_together(px, {_mm256_blendv_ps(original.r, out[0], shown),
                                 _mm256_blendv_ps(original.g, out[1], shown),
                                 _mm256_blendv_ps(original.b, out[2], shown), original.a});
    }
    map_row_through_cube(table, amount, row.subspan(4 * x));
}

// map_row_through_cube_avx2 sixteen pixels at a time (pixel j in lane j), then eight: the same
// operations on each channel in the same order, so the same bits.
__attribute__((target("avx512f"))) void map_row_through_cube_avx512(const color::CubeLutData& table,
                                                                    float amount,
                                                                    std::span<float> row) {
    using lanes::Floats16;
    using lanes::Ints16;
    const float* cube = table.cube().data();
    const std::uint32_t n = table.cube_size;
    const __m512 top = _mm512_set1_ps(static_cast<float>(n - 1));
    const bool unit_domain = table.input_lo == color::Rgb{0, 0, 0} &&
                             table.input_hi[0] - table.input_lo[0] == 1.0f &&
                             table.input_hi[1] - table.input_lo[1] == 1.0f &&
                             table.input_hi[2] - table.input_lo[2] == 1.0f;
    const Ints16 last = Ints16{} + static_cast<int>(n - 2);
    const __m512 zero = _mm512_setzero_ps(), one = _mm512_set1_ps(1.0f);
    const __m512 weight = _mm512_set1_ps(amount);
    const int steps[3] = {3, 3 * static_cast<int>(n), 3 * static_cast<int>(n * n)};
    const int far_corner = 3 * static_cast<int>(1 + n + n * n);
    const std::size_t pixels = row.size() / 4;
    std::size_t x = 0;
    for (; x + 16 <= pixels; x += 16) {
        float* px = row.data() + 4 * x;
        const lanes::WideChannels p = lanes::take_apart_16(px);
        const __mmask16 shown = _mm512_cmp_ps_mask(p.a, zero, _CMP_GT_OQ);
        if (shown == 0) continue;
        const __m512 colour[3] = {_mm512_div_ps(p.r, p.a), _mm512_div_ps(p.g, p.a),
                                  _mm512_div_ps(p.b, p.a)};
        Floats16 frac[3];
        Ints16 index[3];
#pragma GCC unroll 3
        for (int k = 0; k < 3; ++k) {
            const __m512 c = colour[k];
            const __m512 v = _mm512_maskz_mov_ps(_mm512_cmp_ps_mask(c, c, _CMP_ORD_Q), c);
            __m512 t = unit_domain
                           ? v
                           : _mm512_div_ps(_mm512_sub_ps(v, _mm512_set1_ps(table.input_lo[k])),
                                           _mm512_set1_ps(table.input_hi[k] - table.input_lo[k]));
            t = _mm512_maskz_mov_ps(
                _mm512_cmp_ps_mask(t, zero, _CMP_GT_OQ),
                _mm512_mask_blend_ps(_mm512_cmp_ps_mask(t, one, _CMP_LT_OQ), one, t));
            const Floats16 scaled = _mm512_mul_ps(t, top);
            const Ints16 whole = scaled > 0.0f ? __builtin_convertvector(scaled, Ints16) : 0;
            index[k] = whole < last ? whole : last;
            frac[k] = scaled - __builtin_convertvector(index[k], Floats16);
        }
        // the tetrahedron, as map_row_through_cube picks it (1 where a > b, else 0)
        const Ints16 rg = -(frac[0] > frac[1]), gb = -(frac[1] > frac[2]);
        const Ints16 rb = -(frac[0] > frac[2]), bg = -(frac[2] > frac[1]);
        const Ints16 br = -(frac[2] > frac[0]);
        const Ints16 when_rg = (1 - gb) * (2 - rb);
        const Ints16 otherwise = 3 + (1 - bg) * (2 - br);
        const Ints16 which = otherwise + rg * (when_rg - otherwise);
        Floats16 fo[3];
        Ints16 step[3];
#pragma GCC unroll 3
        for (int k = 0; k < 3; ++k) {
            Ints16 o{}, st{};
#pragma GCC unroll 6
            for (int t = 0; t < 6; ++t) {
                o = which == t ? static_cast<int>(tetrahedron_order[t][k]) : o;
            }
            fo[k] = o == 0 ? frac[0] : (o == 1 ? frac[1] : frac[2]);
#pragma GCC unroll 3
            for (int c = 0; c < 3; ++c) st = o == c ? steps[c] : st;
            step[k] = st;
        }
        const Floats16 w0 = 1.0f - fo[0];
        const Floats16 wa = fo[0] - fo[1];
        const Floats16 wb = fo[1] - fo[2];
        const Floats16 w3 = fo[2];
        const int nn = static_cast<int>(n);
        const Ints16 base = 3 * (index[0] + nn * (index[1] + nn * index[2]));
        const Ints16 at_a = base + step[0];
        const Ints16 at_b = at_a + step[1];
        const Ints16 at_far = base + (far_corner - 1);
        const Ints16 offsets[4] = {base, at_a, at_b, at_far};
        lanes::WideChannels corner[4];
#pragma GCC unroll 4
        for (int q = 0; q < 4; ++q) {
            const float* at[16];
#pragma GCC unroll 16
            for (int j = 0; j < 16; ++j) at[j] = cube + offsets[q][j];
            corner[q] = lanes::take_apart_16(at);
        }
        // the far corner was read from one float before its entry
        const Floats16 e111[3] = {corner[3].g, corner[3].b, corner[3].a};
        const Floats16 e000[3] = {corner[0].r, corner[0].g, corner[0].b};
        const Floats16 ea[3] = {corner[1].r, corner[1].g, corner[1].b};
        const Floats16 eb[3] = {corner[2].r, corner[2].g, corner[2].b};
        __m512 out[3];
#pragma GCC unroll 3
        for (int k = 0; k < 3; ++k) {
            const Floats16 mapped = e000[k] * w0 + ea[k] * wa + eb[k] * wb + e111[k] * w3;
            const __m512 c = colour[k];
            out[k] = _mm512_mul_ps(
                _mm512_add_ps(c, _mm512_mul_ps(_mm512_sub_ps(mapped, c), weight)), p.a);
        }
        lanes::put_together_16(
            px, {_mm512_mask_blend_ps(shown, p.r, out[0]), _mm512_mask_blend_ps(shown, p.g, out[1]),
                 _mm512_mask_blend_ps(shown, p.b, out[2]), p.a});
    }
    map_row_through_cube_avx2(table, amount, row.subspan(4 * x));
}

}  // namespace

void CpuKernel<LutEffect>::apply(const LutEffect& e, PictureData& picture, const EffectPlacement&) {
    if (!(e.amount > 0.0f) || e.table == nullptr || picture.channels != 4) return;
    const color::CubeLutData& table = *e.table;
    const float amount = e.amount;
    const bool perceptual = e.perceptual;
    if (!perceptual && table.shaper_size == 0 && table.cube_size >= 2) {
        // the cube's sample indices within 32 bits
        const bool avx2 = lanes::has_avx2() && table.cube_size <= 1024;
        const bool avx512 = avx2 && lanes::has_avx512();
        for_each_picture_row(picture, [&](std::size_t, std::span<float> row) {
            if (avx512)
                map_row_through_cube_avx512(table, amount, row);
            else if (avx2)
                map_row_through_cube_avx2(table, amount, row);
            else
                map_row_through_cube(table, amount, row);
        });
        return;
    }
    for_each_picture_row(picture, [&](std::size_t, std::span<float> row) {
        for (std::size_t i = 0; i + 4 <= row.size(); i += 4) {
            float* px = row.data() + i;
            const float a = px[3];
            if (!(a > 0.0f)) continue;
            if (perceptual) {
                color::Rgb c;
                for (int k = 0; k < 3; ++k) c[k] = srgb_encode(std::max(px[k] / a, 0.0f));
                const color::Rgb t = table.map_color(c);
                for (int k = 0; k < 3; ++k)
                    px[k] = srgb_decode(std::max(c[k] + (t[k] - c[k]) * amount, 0.0f)) * a;
            } else {
                const color::Rgb c{px[0] / a, px[1] / a, px[2] / a};
                const color::Rgb t = table.map_color(c);
                for (int k = 0; k < 3; ++k) px[k] = (c[k] + (t[k] - c[k]) * amount) * a;
            }
        }
    });
}

}  // namespace raster
