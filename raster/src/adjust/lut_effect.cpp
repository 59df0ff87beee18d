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

// The table's three entries at table + at[j] for the lanes j in the order take_apart leaves
// pixels (0, 2, 4, 6, 1, 3, 5, 7), each entry read as one 16-byte load. The offsets come in that
// order's pairs (lanes 0 4, 1 5, 2 6, 3 7) and are read two at a time (they are not negative).
__attribute__((target("avx2"), always_inline)) inline lanes::Channels entries_at(
    const float* table, const std::int32_t* at) {
    std::uint64_t both[4];
    std::memcpy(both, at, sizeof both);
    __m256 pair[4];
#pragma GCC unroll 4
    for (int j = 0; j < 4; ++j)
        pair[j] =
            lanes::pixel_pair(table + static_cast<std::uint32_t>(both[j]), table + (both[j] >> 32));
    return lanes::channels_of(pair[0], pair[1], pair[2], pair[3]);
}

// Per lane, when_set where the mask is set, else otherwise.
__attribute__((target("avx2"), always_inline)) inline __m256i choose(__m256i when_set,
                                                                     __m256i otherwise,
                                                                     __m256 mask) {
    return _mm256_castps_si256(
        _mm256_blendv_ps(_mm256_castsi256_ps(otherwise), _mm256_castsi256_ps(when_set), mask));
}

// Eight pixels between the two passes of map_row_through_cube_avx2, channels in registers' lanes
// in the unpacked order of lanes::take_apart.
struct TetrahedronLanes {
    lanes::Channels pixel;
    __m256 colour[3];
    // of C(0,0,0), corner a, corner b and C(1,1,1)
    __m256 weight[4];
    // the corners' float offsets in the table in entries_at's order, C(1,1,1)'s one float early
    alignas(32) std::int32_t at[4][8];
};

// The cube's constants in lanes, for each pixel's tetrahedron.
struct CubeLanes {
    __m256 top, one;
    __m256i last;
    // entry steps along red, green and blue, and to C(1,1,1), times three floats
    __m256i step_r, step_g, step_b, far_corner;
    bool unit_domain;
    __m256 lo[3], span[3];
};

__attribute__((target("avx2"))) CubeLanes cube_lanes(const color::CubeLutData& table) {
    const int n = static_cast<int>(table.cube_size);
    CubeLanes c;
    c.top = _mm256_set1_ps(static_cast<float>(n - 1));
    c.one = _mm256_set1_ps(1.0f);
    c.last = _mm256_set1_epi32(n - 2);
    c.step_r = _mm256_set1_epi32(3);
    c.step_g = _mm256_set1_epi32(3 * n);
    c.step_b = _mm256_set1_epi32(3 * n * n);
    c.far_corner = _mm256_set1_epi32(3 * (1 + n + n * n));
    c.unit_domain = table.input_lo == color::Rgb{0, 0, 0} &&
                    table.input_hi[0] - table.input_lo[0] == 1.0f &&
                    table.input_hi[1] - table.input_lo[1] == 1.0f &&
                    table.input_hi[2] - table.input_lo[2] == 1.0f;
    for (int k = 0; k < 3; ++k) {
        c.lo[k] = _mm256_set1_ps(table.input_lo[k]);
        c.span[k] = _mm256_set1_ps(table.input_hi[k] - table.input_lo[k]);
    }
    return c;
}

// The first pass for the eight pixels from px on: each one's colour, corners and weights, as
// cube_tetrahedral's comparisons choose them. Corner a steps along the largest fraction from
// C(0,0,0), corner b along all but the smallest; the weights are the differences of the
// fractions' maximum, median and minimum, which are their values largest first.
__attribute__((target("avx2"), always_inline)) inline void locate(const CubeLanes& cube,
                                                                  const float* px,
                                                                  TetrahedronLanes& out) {
    const lanes::Channels p = lanes::take_apart(px);
    out.pixel = p;
    __m256 frac[3];
    __m256i index[3];
#pragma GCC unroll 3
    for (int k = 0; k < 3; ++k) {
        const __m256 c = _mm256_div_ps(k == 0 ? p.r : (k == 1 ? p.g : p.b), p.a);
        out.colour[k] = c;
        // NaN counts as 0; in the unit domain the clamp below gives it 0 as well
        const __m256 t =
            cube.unit_domain
                ? c
                : _mm256_div_ps(
                      _mm256_sub_ps(_mm256_and_ps(c, _mm256_cmp_ps(c, c, _CMP_ORD_Q)), cube.lo[k]),
                      cube.span[k]);
        // not negative, so its truncation is its lower lattice point
        const __m256 scaled = _mm256_mul_ps(lanes::clamp_unit(t), cube.top);
        index[k] = _mm256_min_epi32(_mm256_cvttps_epi32(scaled), cube.last);
        frac[k] = _mm256_sub_ps(scaled, _mm256_cvtepi32_ps(index[k]));
    }
    const __m256 rg = _mm256_cmp_ps(frac[0], frac[1], _CMP_GT_OQ);
    const __m256 gb = _mm256_cmp_ps(frac[1], frac[2], _CMP_GT_OQ);
    const __m256 rb = _mm256_cmp_ps(frac[0], frac[2], _CMP_GT_OQ);
    const __m256 bg = _mm256_cmp_ps(frac[2], frac[1], _CMP_GT_OQ);
    const __m256 br = _mm256_cmp_ps(frac[2], frac[0], _CMP_GT_OQ);
    const __m256i largest = choose(choose(cube.step_r, cube.step_b, _mm256_or_ps(gb, rb)),
                                   choose(cube.step_b, cube.step_g, bg), rg);
    const __m256i smallest = choose(choose(cube.step_b, cube.step_g, gb),
                                    choose(cube.step_r, cube.step_b, _mm256_or_ps(bg, br)), rg);
    const __m256 high = _mm256_max_ps(frac[0], frac[1]), low = _mm256_min_ps(frac[0], frac[1]);
    const __m256 most = _mm256_max_ps(high, frac[2]), least = _mm256_min_ps(low, frac[2]);
    const __m256 middle = _mm256_max_ps(low, _mm256_min_ps(high, frac[2]));
    out.weight[0] = _mm256_sub_ps(cube.one, most);
    out.weight[1] = _mm256_sub_ps(most, middle);
    out.weight[2] = _mm256_sub_ps(middle, least);
    out.weight[3] = least;
    // lanes 0 4 1 5 2 6 3 7, as entries_at takes the offsets
    const __m256i pairs = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    const __m256i base = _mm256_permutevar8x32_epi32(
        _mm256_add_epi32(_mm256_mullo_epi32(index[0], cube.step_r),
                         _mm256_add_epi32(_mm256_mullo_epi32(index[1], cube.step_g),
                                          _mm256_mullo_epi32(index[2], cube.step_b))),
        pairs);
    const __m256i at_far = _mm256_add_epi32(base, cube.far_corner);
    _mm256_store_si256(reinterpret_cast<__m256i*>(out.at[0]), base);
    _mm256_store_si256(reinterpret_cast<__m256i*>(out.at[1]),
                       _mm256_add_epi32(base, _mm256_permutevar8x32_epi32(largest, pairs)));
    _mm256_store_si256(reinterpret_cast<__m256i*>(out.at[2]),
                       _mm256_sub_epi32(at_far, _mm256_permutevar8x32_epi32(smallest, pairs)));
    // only the far corner can be the cube's last entry: it is read from one float before
    _mm256_store_si256(reinterpret_cast<__m256i*>(out.at[3]),
                       _mm256_sub_epi32(at_far, _mm256_set1_epi32(1)));
}

// The second pass for the eight pixels from px on: the corners read and weighed, the result
// mixed with the colour by `weight` and written where alpha is above 0.
__attribute__((target("avx2"), always_inline)) inline void interpolate(const float* cube,
                                                                       const TetrahedronLanes& t,
                                                                       __m256 weight, float* px) {
    const lanes::Channels& p = t.pixel;
    const __m256 shown = _mm256_cmp_ps(p.a, _mm256_setzero_ps(), _CMP_GT_OQ);
    if (_mm256_movemask_ps(shown) == 0) return;
    const lanes::Channels e000 = entries_at(cube, t.at[0]);
    const lanes::Channels ea = entries_at(cube, t.at[1]);
    const lanes::Channels eb = entries_at(cube, t.at[2]);
    const lanes::Channels e111 = entries_at(cube, t.at[3]);
    const __m256 c000[3] = {e000.r, e000.g, e000.b}, a[3] = {ea.r, ea.g, ea.b},
                 b[3] = {eb.r, eb.g, eb.b}, c111[3] = {e111.g, e111.b, e111.a};
    const __m256 original[3] = {p.r, p.g, p.b};
    __m256 out[3];
#pragma GCC unroll 3
    for (int k = 0; k < 3; ++k) {
        const __m256 mapped =
            _mm256_add_ps(_mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(c000[k], t.weight[0]),
                                                      _mm256_mul_ps(a[k], t.weight[1])),
                                        _mm256_mul_ps(b[k], t.weight[2])),
                          _mm256_mul_ps(c111[k], t.weight[3]));
        const __m256 c = t.colour[k];
        out[k] = _mm256_blendv_ps(
            original[k],
            _mm256_mul_ps(_mm256_add_ps(c, _mm256_mul_ps(_mm256_sub_ps(mapped, c), weight)), p.a),
            shown);
    }
    lanes::put_together(px, {out[0], out[1], out[2], p.a});
}

// map_row_through_cube eight pixels at a time: the same operations on each channel in the same
// order, so the same bits. A run of pixels is located first and then interpolated, so that the
// table reads of many pixels wait on the cache at once.
__attribute__((target("avx2"))) void map_row_through_cube_avx2(const color::CubeLutData& table,
                                                               float amount, std::span<float> row) {
    constexpr std::size_t run = 8;
    const CubeLanes lanes_of_cube = cube_lanes(table);
    const float* cube = table.cube().data();
    const __m256 weight = _mm256_set1_ps(amount);
    const std::size_t pixels = row.size() / 4;
    TetrahedronLanes located[run];
    std::size_t x = 0;
    while (x + 8 <= pixels) {
        const std::size_t groups = std::min(run, (pixels - x) / 8);
        float* px = row.data() + 4 * x;
        for (std::size_t g = 0; g < groups; ++g) locate(lanes_of_cube, px + 32 * g, located[g]);
        for (std::size_t g = 0; g < groups; ++g) interpolate(cube, located[g], weight, px + 32 * g);
        x += 8 * groups;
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
