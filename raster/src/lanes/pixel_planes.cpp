#include "raster/pixel_planes.hpp"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "lanes/avx2.hpp"
#include "lanes/avx512.hpp"

namespace raster {
namespace {

using lanes::has_avx2;

float unit_one(float v) {
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

float straight_one(float c, float a, Straight mode) {
    if (mode == Straight::tone) return a > 0.0f ? std::max(c / a, 0.0f) : 0.0f;
    if (!(a > 1e-6f)) return 0.0f;
    return unit_one(c / a);
}

float tone_one(const float* table, float v) {
    const float x = unit_one(v) * 4096.0f;
    const std::size_t i = std::min<std::size_t>(static_cast<std::size_t>(x), 4095);
    return table[i] + (table[i + 1] - table[i]) * (x - static_cast<float>(i));
}

// Pixels from x on, one at a time.
void straight_rest(const float* px, std::size_t x, std::size_t n, Straight mode, float* planes) {
    for (; x < n; ++x)
        for (std::size_t k = 0; k < 3; ++k)
            planes[k * n + x] = straight_one(px[4 * x + k], px[4 * x + 3], mode);
}

void rejoin_rest(float* px, std::size_t x, std::size_t n, const float* planes) {
    for (; x < n; ++x)
        for (std::size_t k = 0; k < 3; ++k) px[4 * x + k] = planes[k * n + x] * px[4 * x + 3];
}

// The straight colour of tone mode at its square root, through the table, times A.
void root_tables_rest(float* px, std::size_t x, std::size_t n, const float* const tables[3]) {
    for (; x < n; ++x) {
        float* p = px + 4 * x;
        const float a = p[3];
        for (std::size_t k = 0; k < 3; ++k)
            p[k] = tone_one(tables[k], std::sqrt(straight_one(p[k], a, Straight::tone))) * a;
    }
}

void rejoin_look_rest(float* px, std::size_t x, std::size_t n, const float* planes) {
    for (; x < n; ++x) {
        float* p = px + 4 * x;
        if (!(p[3] > 1e-6f)) continue;
        const float alpha = p[3] < 1.0f ? p[3] : 1.0f;
        for (std::size_t k = 0; k < 3; ++k) p[k] = planes[k * n + x] * alpha;
        p[3] = alpha;
    }
}

// Lane j of a shuffled channel (Channels) holds pixel 0, 2, 4, 6, 1, 3, 5, 7 for j = 0 .. 7, as
// the unpacking leaves them; a plane holds them in order.
__attribute__((target("avx2"), always_inline)) inline __m256 to_plane(__m256 shuffled) {
    return _mm256_permutevar8x32_ps(shuffled, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
}

__attribute__((target("avx2"), always_inline)) inline __m256 from_plane(const float* plane) {
    return _mm256_permutevar8x32_ps(_mm256_loadu_ps(plane),
                                    _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7));
}

__attribute__((target("avx2"))) void straight_wide(const float* px, std::size_t n, Straight mode,
                                                   float* planes) {
    const __m256 zero = _mm256_setzero_ps();
    const __m256 floor = _mm256_set1_ps(mode == Straight::tone ? 0.0f : 1e-6f);
    std::size_t x = 0;
    for (; x + 8 <= n; x += 8) {
        const lanes::Channels c = lanes::take_apart(px + 4 * x);
        const __m256 opaque = _mm256_cmp_ps(c.a, floor, _CMP_GT_OQ);
        const __m256 colour[3] = {c.r, c.g, c.b};
        for (std::size_t k = 0; k < 3; ++k) {
            const __m256 q = _mm256_div_ps(colour[k], c.a);
            __m256 v;
            if (mode == Straight::tone) {
                // std::max(q, 0): 0 only where q < 0, so NaN stays
                v = _mm256_blendv_ps(q, zero, _mm256_cmp_ps(q, zero, _CMP_LT_OQ));
            } else {
                v = lanes::clamp_unit(q);
            }
            _mm256_storeu_ps(planes + k * n + x, to_plane(_mm256_and_ps(v, opaque)));
        }
    }
    straight_rest(px, x, n, mode, planes);
}

__attribute__((target("avx2"))) void rejoin_wide(float* px, std::size_t n, const float* planes) {
    std::size_t x = 0;
    for (; x + 8 <= n; x += 8) {
        lanes::Channels c = lanes::take_apart(px + 4 * x);
        c.r = _mm256_mul_ps(from_plane(planes + x), c.a);
        c.g = _mm256_mul_ps(from_plane(planes + n + x), c.a);
        c.b = _mm256_mul_ps(from_plane(planes + 2 * n + x), c.a);
        lanes::put_together(px + 4 * x, c);
    }
    rejoin_rest(px, x, n, planes);
}

__attribute__((target("avx2"))) void rejoin_look_wide(float* px, std::size_t n,
                                                      const float* planes) {
    const __m256 floor = _mm256_set1_ps(1e-6f), one = _mm256_set1_ps(1.0f);
    std::size_t x = 0;
    for (; x + 8 <= n; x += 8) {
        lanes::Channels c = lanes::take_apart(px + 4 * x);
        const __m256 opaque = _mm256_cmp_ps(c.a, floor, _CMP_GT_OQ);
        const __m256 alpha = _mm256_blendv_ps(one, c.a, _mm256_cmp_ps(c.a, one, _CMP_LT_OQ));
        c.r = _mm256_blendv_ps(c.r, _mm256_mul_ps(from_plane(planes + x), alpha), opaque);
        c.g = _mm256_blendv_ps(c.g, _mm256_mul_ps(from_plane(planes + n + x), alpha), opaque);
        c.b = _mm256_blendv_ps(c.b, _mm256_mul_ps(from_plane(planes + 2 * n + x), alpha), opaque);
        c.a = _mm256_blendv_ps(c.a, alpha, opaque);
        lanes::put_together(px + 4 * x, c);
    }
    rejoin_look_rest(px, x, n, planes);
}

__attribute__((target("avx2"))) void clamp_wide(float* v, std::size_t n) {
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) _mm256_storeu_ps(v + i, lanes::clamp_unit(_mm256_loadu_ps(v + i)));
    for (; i < n; ++i) v[i] = unit_one(v[i]);
}

// tone_one on eight values.
__attribute__((target("avx2"), always_inline)) inline __m256 tone_eight(const float* table,
                                                                        __m256 v) {
    const __m256 x = _mm256_mul_ps(lanes::clamp_unit(v), _mm256_set1_ps(4096.0f));
    const __m256i index = _mm256_min_epi32(_mm256_cvttps_epi32(x), _mm256_set1_epi32(4095));
    // entries i and i + 1 as one pair
    __m256 lo, hi;
    lanes::load_pairs(table, index, lo, hi);
    const __m256 f = _mm256_sub_ps(x, _mm256_cvtepi32_ps(index));
    return _mm256_add_ps(lo, _mm256_mul_ps(_mm256_sub_ps(hi, lo), f));
}

__attribute__((target("avx2"))) void tone_wide(const float* table, float* v, std::size_t n) {
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) _mm256_storeu_ps(v + i, tone_eight(table, _mm256_loadu_ps(v + i)));
    for (; i < n; ++i) v[i] = tone_one(table, v[i]);
}

// The table places of a group of eight pixels between root_tables_place and root_tables_read.
struct RootPlaces {
    alignas(32) int index[3][8];
    alignas(32) float fraction[3][8];
    alignas(32) float a[8];
};

// One colour of eight pixels through root_tables_rest, in two halves written out for each
// colour, so that every value stays in registers: the place in the table of the root of the
// straight colour, then the table read there times A. As straight_wide's tone mode and
// tone_eight's clamp, but NaN taken to 0 before the root rather than after it (max gives its
// second operand where the first is NaN), so the root is never NaN nor below 0 and only needs
// holding to 1. `Whole` is a group whose every alpha is 1: its colour is already straight
// (c / 1 is c, NaN and -0 too, and every lane is opaque), so it needs no divide.
template <bool Whole>
__attribute__((target("avx2"), always_inline)) inline void root_place(__m256 colour, __m256 a,
                                                                      __m256 opaque, int* index,
                                                                      float* fraction) {
    const __m256 q = Whole ? colour : _mm256_div_ps(colour, a);
    const __m256 s = Whole ? _mm256_max_ps(q, _mm256_setzero_ps())
                           : _mm256_and_ps(_mm256_max_ps(q, _mm256_setzero_ps()), opaque);
    const __m256 x = _mm256_mul_ps(_mm256_min_ps(_mm256_sqrt_ps(s), _mm256_set1_ps(1.0f)),
                                   _mm256_set1_ps(4096.0f));
    const __m256i i = _mm256_min_epi32(_mm256_cvttps_epi32(x), _mm256_set1_epi32(4095));
    _mm256_store_si256(reinterpret_cast<__m256i*>(index), i);
    _mm256_store_ps(fraction, _mm256_sub_ps(x, _mm256_cvtepi32_ps(i)));
}
template <bool Whole>
__attribute__((target("avx2"), always_inline)) inline __m256 root_read(const float* table,
                                                                       const int* index,
                                                                       const float* fraction,
                                                                       __m256 a) {
    __m256 lo, hi;
    lanes::load_pairs(table, index, lo, hi);
    const __m256 f = _mm256_load_ps(fraction);
    const __m256 v = _mm256_add_ps(lo, _mm256_mul_ps(_mm256_sub_ps(hi, lo), f));
    return Whole ? v : _mm256_mul_ps(v, a);
}

// The places of every colour of eight pixels whose channels are c.
template <bool Whole>
__attribute__((target("avx2"), always_inline)) inline void root_tables_place(
    const lanes::Channels& c, RootPlaces& p) {
    const __m256 opaque = _mm256_cmp_ps(c.a, _mm256_setzero_ps(), _CMP_GT_OQ);
    root_place<Whole>(c.r, c.a, opaque, p.index[0], p.fraction[0]);
    root_place<Whole>(c.g, c.a, opaque, p.index[1], p.fraction[1]);
    root_place<Whole>(c.b, c.a, opaque, p.index[2], p.fraction[2]);
    _mm256_store_ps(p.a, c.a);
}

// Whether every alpha of eight pixels is 1.
__attribute__((target("avx2"), always_inline)) inline bool all_whole(const lanes::Channels& c) {
    return _mm256_movemask_ps(_mm256_cmp_ps(c.a, _mm256_set1_ps(1.0f), _CMP_EQ_OQ)) == 0xff;
}

// A hint to have the picture's lines this far ahead of the group being read in the cache when
// the walk gets there: at 2160p the walk waits on memory less than with the processor's own
// prefetching alone. The address is only a hint: past the picture's end it reads nothing.
__attribute__((target("avx2"), always_inline)) inline void prefetch_ahead(const float* px) {
    constexpr std::uintptr_t ahead = 4096;  // bytes: 32 groups of eight pixels
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(px) + ahead;
    _mm_prefetch(reinterpret_cast<const char*>(at), _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(at + 64), _MM_HINT_T0);
}

// The eight pixels from px on read at their places and rejoined; a Whole group's colours are
// not multiplied by its alphas, which are 1.
template <bool Whole>
__attribute__((target("avx2"), always_inline)) inline void root_tables_read(
    float* px, const RootPlaces& p, const float* const tables[3]) {
    const __m256 a = _mm256_load_ps(p.a);
    lanes::put_together(px, {root_read<Whole>(tables[0], p.index[0], p.fraction[0], a),
                             root_read<Whole>(tables[1], p.index[1], p.fraction[1], a),
                             root_read<Whole>(tables[2], p.index[2], p.fraction[2], a), a});
}

// root_tables_rest with its bits, eight pixels at a time, each group's places found before the
// group ahead of it reads its tables: the divides and roots of one overlap the loads of the
// other, where a group done whole waits on each in turn. The groups up to the first one with an
// alpha other than 1 (all of them in an opaque picture) take no divides; from that one on every
// group does, so that a picture whose opaque and other pixels lie mixed takes no branch it would
// miss. The last few one at a time.
__attribute__((target("avx2"), flatten)) void root_tables_wide(float* px, std::size_t n,
                                                               const float* const tables[3]) {
    const std::size_t groups = n / 8;
    RootPlaces places[2];
    std::size_t j = 0;
    for (; j < groups; ++j) {
        const lanes::Channels c = lanes::take_apart(px + 32 * j);
        if (!all_whole(c)) break;
        prefetch_ahead(px + 32 * j);
        root_tables_place<true>(c, places[j % 2]);
        if (j > 0) root_tables_read<true>(px + 32 * (j - 1), places[(j - 1) % 2], tables);
    }
    for (; j < groups; ++j) {
        prefetch_ahead(px + 32 * j);
        root_tables_place<false>(lanes::take_apart(px + 32 * j), places[j % 2]);
        if (j > 0) root_tables_read<false>(px + 32 * (j - 1), places[(j - 1) % 2], tables);
    }
    if (groups > 0)
        root_tables_read<false>(px + 32 * (groups - 1), places[(groups - 1) % 2], tables);
    root_tables_rest(px, 8 * groups, n, tables);
}

// tone_eight on sixteen values.
__attribute__((target("avx512f"), always_inline)) inline __m512 tone_sixteen(const float* table,
                                                                             __m512 v) {
    const lanes::Floats16 x = _mm512_mul_ps(lanes::clamp_unit(v), _mm512_set1_ps(4096.0f));
    const lanes::Ints16 whole = __builtin_convertvector(x, lanes::Ints16);
    const lanes::Ints16 index = whole < 4095 ? whole : 4095;
    __m512 lo, hi;
    lanes::gather_pairs(table, reinterpret_cast<__m512i>(index), lo, hi);
    const __m512 f = _mm512_sub_ps(x, __builtin_convertvector(index, lanes::Floats16));
    return _mm512_add_ps(lo, _mm512_mul_ps(_mm512_sub_ps(hi, lo), f));
}

// The root of one straight colour of sixteen pixels, as root_tables_run takes it.
__attribute__((target("avx512f"), always_inline)) inline __m512 straight_root_sixteen(
    __m512 colour, __m512 a, __mmask16 opaque) {
    const __m512 q = _mm512_div_ps(colour, a);
    const __mmask16 negative = _mm512_cmp_ps_mask(q, _mm512_setzero_ps(), _CMP_LT_OQ);
    const __m512 s = _mm512_maskz_mov_ps(opaque & ~negative, q);
    return _mm512_maskz_sqrt_ps(0xffff, s);
}

// One colour of sixteen pixels as root_tables_rest makes it.
__attribute__((target("avx512f"), always_inline)) inline __m512 root_sixteen(const float* table,
                                                                             __m512 colour,
                                                                             __m512 a,
                                                                             __mmask16 opaque) {
    return _mm512_mul_ps(tone_sixteen(table, straight_root_sixteen(colour, a, opaque)), a);
}

// root_tables_wide sixteen pixels at a time, then eight.
__attribute__((target("avx512f"))) void root_tables_widest(float* px, std::size_t n,
                                                           const float* const tables[3]) {
    std::size_t x = 0;
    for (; x + 16 <= n; x += 16) {
        lanes::WideChannels c = lanes::take_apart_16(px + 4 * x);
        const __mmask16 opaque = _mm512_cmp_ps_mask(c.a, _mm512_setzero_ps(), _CMP_GT_OQ);
        c.r = root_sixteen(tables[0], c.r, c.a, opaque);
        c.g = root_sixteen(tables[1], c.g, c.a, opaque);
        c.b = root_sixteen(tables[2], c.b, c.a, opaque);
        lanes::put_together_16(px + 4 * x, c);
    }
    root_tables_wide(px + 4 * x, n - x, tables);
}

// Where r lies on the segments.
float cubic_place(const RootCubics& cubics, float r) {
    const float v = unit_one(r);
    const bool upper = !(v < cubics.split);
    return std::fma(v, cubics.scale[upper], cubics.offset[upper]);
}

float cubic_one(const RootCubics& cubics, float r) {
    const float x = cubic_place(cubics, r);
    const int k = static_cast<int>(x);
    const float u = x - static_cast<float>(k);
    const float* c[4] = {cubics.c[0], cubics.c[1], cubics.c[2], cubics.c[3]};
    const float p = std::fma(std::fma(std::fma(c[3][k], u, c[2][k]), u, c[1][k]), u, c[0][k]);
    return std::isnan(p) ? p : unit_one(p);
}

// cubic_one on sixteen values.
__attribute__((target("avx512f"), always_inline)) inline __m512 cubic_sixteen(
    const RootCubics& cubics, __m512 r) {
    const __m512 zero = _mm512_setzero_ps(), one = _mm512_set1_ps(1.0f);
    // max and min give their second operand where one is NaN
    const __m512 v = _mm512_maskz_min_ps(0xffff, _mm512_maskz_max_ps(0xffff, r, zero), one);
    const __mmask16 upper = _mm512_cmp_ps_mask(v, _mm512_set1_ps(cubics.split), _CMP_NLT_UQ);
    const __m512 scale = _mm512_mask_blend_ps(upper, _mm512_set1_ps(cubics.scale[0]),
                                              _mm512_set1_ps(cubics.scale[1]));
    const __m512 offset = _mm512_mask_blend_ps(upper, _mm512_set1_ps(cubics.offset[0]),
                                               _mm512_set1_ps(cubics.offset[1]));
    const lanes::Floats16 x = _mm512_fmadd_ps(v, scale, offset);
    const lanes::Ints16 whole = __builtin_convertvector(x, lanes::Ints16);
    const __m512 u = _mm512_sub_ps(x, __builtin_convertvector(whole, lanes::Floats16));
    const __m512i segment = reinterpret_cast<__m512i>(whole);
    __m512 p = _mm512_permutex2var_ps(_mm512_load_ps(cubics.c[3]), segment,
                                      _mm512_load_ps(cubics.c[3] + 16));
    for (int d = 2; d >= 0; --d)
        p = _mm512_fmadd_ps(p, u,
                            _mm512_permutex2var_ps(_mm512_load_ps(cubics.c[d]), segment,
                                                   _mm512_load_ps(cubics.c[d] + 16)));
    return _mm512_maskz_min_ps(0xffff, one, _mm512_maskz_max_ps(0xffff, zero, p));
}

__attribute__((target("avx512f"))) void cubic_span_widest(const RootCubics& cubics, const float* r,
                                                          float* out, std::size_t n) {
    for (std::size_t i = 0; i < n; i += 16) {
        const __mmask16 live = n - i >= 16 ? 0xffff : (1u << (n - i)) - 1;
        _mm512_mask_storeu_ps(out + i, live,
                              cubic_sixteen(cubics, _mm512_maskz_loadu_ps(live, r + i)));
    }
}

// Colour k of sixteen pixels through cubics[k], the lanes of NaN segments (or all, without
// cubics) through tables[k], times A.
__attribute__((target("avx512f"), always_inline)) inline __m512 cubic_or_table_sixteen(
    const RootCubics* cubics, const float* table, __m512 colour, __m512 a, __mmask16 opaque) {
    const __m512 r = straight_root_sixteen(colour, a, opaque);
    if (!cubics) return _mm512_mul_ps(tone_sixteen(table, r), a);
    __m512 v = cubic_sixteen(*cubics, r);
    const __mmask16 missed = _mm512_cmp_ps_mask(v, v, _CMP_UNORD_Q);
    if (missed) v = _mm512_mask_mov_ps(v, missed, tone_sixteen(table, r));
    return _mm512_mul_ps(v, a);
}

__attribute__((target("avx512f"), always_inline)) inline void root_cubics_sixteen(
    float* px, const RootCubics* const cubics[3], const float* const tables[3]) {
    lanes::WideChannels c = lanes::take_apart_16(px);
    const __mmask16 opaque = _mm512_cmp_ps_mask(c.a, _mm512_setzero_ps(), _CMP_GT_OQ);
    c.r = cubic_or_table_sixteen(cubics[0], tables[0], c.r, c.a, opaque);
    c.g = cubic_or_table_sixteen(cubics[1], tables[1], c.g, c.a, opaque);
    c.b = cubic_or_table_sixteen(cubics[2], tables[2], c.b, c.a, opaque);
    lanes::put_together_16(px, c);
}

// Sixteen pixels at a time; the last ones through a row of sixteen, so every pixel is read the
// same way wherever it lies.
__attribute__((target("avx512f"))) void root_cubics_widest(float* px, std::size_t n,
                                                           const RootCubics* const cubics[3],
                                                           const float* const tables[3]) {
    std::size_t x = 0;
    for (; x + 16 <= n; x += 16) root_cubics_sixteen(px + 4 * x, cubics, tables);
    if (x == n) return;
    float last[64] = {};
    std::copy(px + 4 * x, px + 4 * n, last);
    root_cubics_sixteen(last, cubics, tables);
    std::copy(last, last + 4 * (n - x), px + 4 * x);
}

}  // namespace

void straight_planes(const float* px, std::size_t n, Straight mode, float* planes) {
    if (has_avx2()) return straight_wide(px, n, mode, planes);
    straight_rest(px, 0, n, mode, planes);
}

void rejoin_planes(float* px, std::size_t n, const float* planes) {
    if (has_avx2()) return rejoin_wide(px, n, planes);
    rejoin_rest(px, 0, n, planes);
}

void rejoin_look_planes(float* px, std::size_t n, const float* planes) {
    if (has_avx2()) return rejoin_look_wide(px, n, planes);
    rejoin_look_rest(px, 0, n, planes);
}

void clamp_unit_span(float* v, std::size_t n) {
    if (has_avx2()) return clamp_wide(v, n);
    for (std::size_t i = 0; i < n; ++i) v[i] = unit_one(v[i]);
}

void read_tone_table(const float* table, float* v, std::size_t n) {
    if (has_avx2()) return tone_wide(table, v, n);
    for (std::size_t i = 0; i < n; ++i) v[i] = tone_one(table, v[i]);
}

void read_root_tables(float* px, std::size_t n, const float* const tables[3]) {
    if (lanes::has_avx512()) return root_tables_widest(px, n, tables);
    if (has_avx2()) return root_tables_wide(px, n, tables);
    root_tables_rest(px, 0, n, tables);
}

std::size_t root_cubic_segment(const RootCubics& cubics, float r) {
    return static_cast<std::size_t>(cubic_place(cubics, r));
}

void read_root_cubic_span(const RootCubics& cubics, const float* r, float* out, std::size_t n) {
    if (lanes::has_avx512()) return cubic_span_widest(cubics, r, out, n);
    for (std::size_t i = 0; i < n; ++i) out[i] = cubic_one(cubics, r[i]);
}

bool reads_root_cubics() {
    return lanes::has_avx512();
}

void read_root_cubics(float* px, std::size_t n, const RootCubics* const cubics[3],
                      const float* const tables[3]) {
    if (reads_root_cubics()) return root_cubics_widest(px, n, cubics, tables);
    read_root_tables(px, n, tables);
}

}  // namespace raster
