/*
 * Works out a row of the 5 × 5 bilateral mean several pixels at a time, with one template body
 * built for 4, 8 and 16 floats. bilateral_row picks the build, row_of steps along the row in
 * blocks, and bilateral_at weighs the 25 taps of a block through exp_of_nonpositive and writes the
 * means as interleaved pixels. The processor is not checked here, so the caller must pass a lane
 * set that it supports.
 */
#include "refine/bilateral_rows.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

// The vectors below stay inside each target's flattened function; none crosses a call by value.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace raster::refine {
namespace {

// The float lanes of a width and their bits.
struct Four {
    static constexpr std::size_t count = 4;
    using V = float __attribute__((vector_size(16)));
    using Bits = std::uint32_t __attribute__((vector_size(16)));
};

struct Eight {
    static constexpr std::size_t count = 8;
    using V = float __attribute__((vector_size(32)));
    using Bits = std::uint32_t __attribute__((vector_size(32)));
};

struct Sixteen {
    static constexpr std::size_t count = 16;
    using V = float __attribute__((vector_size(64)));
    using Bits = std::uint32_t __attribute__((vector_size(64)));
};

template <class V>
[[gnu::always_inline]] inline V load(const float* p) {
    // The copy makes no demand on the alignment of p, which matters because the taps start at
    // every x + dx.
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// e^x in every lane of x, for x <= 0, within two units in the last place: 0 below -87.5, e^0
// exactly 1, NaN kept. 2^n by the exponent bits, e^r of the rest r in [-ln 2 / 2, ln 2 / 2] by
// a polynomial.
template <class L>
[[gnu::always_inline]] inline void exp_of_nonpositive(typename L::V& x) {
    using V = typename L::V;
    using Bits = typename L::Bits;
    // A lane is all ones where the comparison holds. NaN compares false, so it is not masked out
    // and reaches the result.
    const Bits under = reinterpret_cast<Bits>(x < -87.5f);
    const Bits kept = reinterpret_cast<Bits>(x) & ~under;
    // Lanes that would underflow are worked at -87.5 instead, which keeps n at -126 or above; the
    // final mask sets them to 0.
    const V held = reinterpret_cast<V>(kept | (under & reinterpret_cast<Bits>(V{} - 87.5f)));
    // 1.5 × 2^23 added rounds x log2 e to the integer n in the low bits of t
    const V t = held * 1.44269504f + 12582912.0f;
    // For x = -1 the product -1.44 rounds to n = -1, leaving r near -0.307.
    const V n = t - 12582912.0f;
    // ln 2 is taken off in two parts. The first has so few bits that n times it is exact, so r
    // keeps its low digits.
    const V r = (held - n * 0.693359375f) - n * -2.12194440e-4f;
    V p = 1.9875691500e-4f + V{};
    p = p * r + 1.3981999507e-3f;
    p = p * r + 8.3334519073e-3f;
    p = p * r + 4.1665795894e-2f;
    p = p * r + 1.6666665459e-1f;
    p = p * r + 5.0000001201e-1f;
    const V e_r = (p * (r * r) + r) + 1.0f;
    // The bits of t are 0x4B400000 + n, so this puts n + 127 in the exponent field: n = -1 gives
    // 126 << 23, which is 0.5.
    const Bits scale = (reinterpret_cast<Bits>(t) - (0x4B400000u - 127u)) << 23;
    x = reinterpret_cast<V>(reinterpret_cast<Bits>(e_r * reinterpret_cast<V>(scale)) & ~under);
}

template <class L>
[[gnu::always_inline]] inline void bilateral_at(const float* const* rows, const float* spatial,
                                                float inverse, std::size_t x, std::size_t pixels,
                                                float* out) {
    using V = typename L::V;
    // Row 22 is the luminance plane's middle row, and + 2 steps to the window's middle column.
    const V centre = load<V>(rows[4 * 5 + 2] + x + 2);
    V sum[4] = {}, weights{};
#pragma GCC unroll 5
    for (std::size_t dy = 0; dy < 5; ++dy)
#pragma GCC unroll 5
        for (std::size_t dx = 0; dx < 5; ++dx) {
            const V dl = load<V>(rows[4 * 5 + dy] + x + dx) - centre;
            V w = spatial[5 * dy + dx] - dl * dl * inverse;
            exp_of_nonpositive<L>(w);
#pragma GCC unroll 4
            for (std::size_t c = 0; c < 4; ++c) sum[c] += w * load<V>(rows[5 * c + dy] + x + dx);
            weights += w;
        }
    float mean[4][L::count];
    for (std::size_t c = 0; c < 4; ++c) {
        // For finite samples the centre tap weighs e^0 = 1, so the divisor is at least 1.
        const V m = sum[c] / weights;
        std::memcpy(mean[c], &m, sizeof m);
    }
    // Turns the four planes into pixels. Lanes from `pixels` on were computed from the spare
    // floats past the row and are dropped, so out needs no slack.
    for (std::size_t l = 0; l < pixels; ++l)
        for (std::size_t c = 0; c < 4; ++c) out[4 * (x + l) + c] = mean[c][l];
}

template <class L>
[[gnu::always_inline]] inline void row_of(const float* const* rows, const float* spatial,
                                          float inverse, std::size_t count, float* out) {
    // With count 10 and 8 lanes the blocks start at 0 and 8, and the second writes 2 pixels.
    for (std::size_t x = 0; x < count; x += L::count)
        bilateral_at<L>(rows, spatial, inverse, x, std::min(L::count, count - x), out);
}

// The attributes belong together: target permits the wide instructions in this function alone, and
// flatten pulls the templates in so that they are compiled with them.
__attribute__((target("avx512f"), flatten)) void row_avx512(const float* const* rows,
                                                            const float* spatial, float inverse,
                                                            std::size_t count, float* out) {
    row_of<Sixteen>(rows, spatial, inverse, count, out);
}

__attribute__((target("avx2"), flatten)) void row_avx2(const float* const* rows,
                                                       const float* spatial, float inverse,
                                                       std::size_t count, float* out) {
    row_of<Eight>(rows, spatial, inverse, count, out);
}

__attribute__((flatten)) void row_plain(const float* const* rows, const float* spatial,
                                        float inverse, std::size_t count, float* out) {
    row_of<Four>(rows, spatial, inverse, count, out);
}

}  // namespace

void bilateral_row(const float* const* rows, const float* spatial, float inverse, std::size_t count,
                   float* out, LaneSet lanes) {
    switch (lanes) {
        case LaneSet::avx512:
            return row_avx512(rows, spatial, inverse, count, out);
        case LaneSet::avx2:
            return row_avx2(rows, spatial, inverse, count, out);
        case LaneSet::plain:
            return row_plain(rows, spatial, inverse, count, out);
    }
}

}  // namespace raster::refine
