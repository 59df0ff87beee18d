#include "lanes/tap_sums.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

#include "lanes/avx512.hpp"
#include "lanes/pixel_blocks.hpp"

// The helpers below pass eight-lane vectors by value; they are inlined into their callers, so the
// calling convention of such values on the baseline target never applies.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace raster::lanes {
namespace {

// Eight lanes: two registers on the baseline target, one with AVX; sixteen for AVX-512.
using Lanes = float __attribute__((vector_size(32)));
using WideLanes = float __attribute__((vector_size(64)));
template <class V>
constexpr std::size_t lanes_of = sizeof(V) / sizeof(float);
constexpr std::size_t lanes = lanes_of<Lanes>;
// Output lanes in flight per step, so that the additions of one tap do not wait on each other.
constexpr std::size_t block = 8 * lanes;
// A window radius known only at run time.
constexpr std::size_t any_radius = std::numeric_limits<std::size_t>::max();
// The radii up to this (the exact blur's, 3 × 8) get loops unrolled for their own radius.
constexpr std::size_t unrolled_radii = 24;

template <class V = Lanes>
[[gnu::always_inline]] inline V load(const float* p) {
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class V>
[[gnu::always_inline]] inline void store(float* p, V v) {
    std::memcpy(p, &v, sizeof v);
}

// A symmetric tap sum of one sample, as symmetric_tap_sum defines it.
[[gnu::always_inline]] inline float sample_sum(const float* const* taps, const float* weights,
                                               std::size_t count, std::size_t s) {
    const std::size_t last = count - 1, r = last / 2;
    if (r == 0) return taps[0][s] * weights[0];
    float a = (taps[0][s] + taps[last][s]) * weights[0];
    for (std::size_t k = 1; k < r; ++k) a = std::fma(taps[k][s] + taps[last - k][s], weights[k], a);
    return std::fma(taps[r][s], weights[r], a);
}

// The lanes of a target and their multiply-add, rounded once; the functions of that target
// take it in by flattening.
struct Sixteen {
    using V = WideLanes;
    // the near and far rows of eight windows stay in the thirty-two registers
    static constexpr bool far_read = false;
    [[gnu::target("avx512f")]] static void madd(V& a, const V& x, float w) {
        a = _mm512_fmadd_ps(x, _mm512_set1_ps(w), a);
    }
};

struct Eight {
    using V = Lanes;
    static constexpr bool far_read = true;
    [[gnu::target("avx2,fma")]] static void madd(V& a, const V& x, float w) {
        a = _mm256_fmadd_ps(x, _mm256_set1_ps(w), a);
    }
};

// N vectors of symmetric_tap_sum from sample s on.
template <class L, std::size_t N>
[[gnu::always_inline]] inline void tap_sum_vectors(const float* const* taps, const float* weights,
                                                   std::size_t count, float* out, std::size_t s) {
    using V = typename L::V;
    constexpr std::size_t lanes = lanes_of<V>;
    const std::size_t last = count - 1, r = last / 2;
    V a[N];
    if (r == 0) {
#pragma GCC unroll 8
        for (std::size_t j = 0; j < N; ++j) a[j] = load<V>(taps[0] + s + j * lanes) * weights[0];
    } else {
#pragma GCC unroll 8
        for (std::size_t j = 0; j < N; ++j)
            a[j] = (load<V>(taps[0] + s + j * lanes) + load<V>(taps[last] + s + j * lanes)) *
                   weights[0];
        for (std::size_t k = 1; k < r; ++k) {
            const float* near = taps[k] + s;
            const float* far = taps[last - k] + s;
#pragma GCC unroll 8
            for (std::size_t j = 0; j < N; ++j)
                L::madd(a[j], load<V>(near + j * lanes) + load<V>(far + j * lanes), weights[k]);
        }
#pragma GCC unroll 8
        for (std::size_t j = 0; j < N; ++j)
            L::madd(a[j], load<V>(taps[r] + s + j * lanes), weights[r]);
    }
#pragma GCC unroll 8
    for (std::size_t j = 0; j < N; ++j) store(out + s + j * lanes, a[j]);
}

template <class L>
[[gnu::always_inline]] inline void tap_sum_of(const float* const* taps, const float* weights,
                                              std::size_t count, float* out, std::size_t len) {
    constexpr std::size_t lanes = lanes_of<typename L::V>;
    std::size_t s = 0;
    for (; s + 8 * lanes <= len; s += 8 * lanes)
        tap_sum_vectors<L, 8>(taps, weights, count, out, s);
    for (; s + lanes <= len; s += lanes) tap_sum_vectors<L, 1>(taps, weights, count, out, s);
    for (; s < len; ++s) out[s] = sample_sum(taps, weights, count, s);
}

// The windows 0 .. Outputs - 1 over a list of rows into a, Width vectors of each: window m
// takes rows m .. m + count - 1, row(i) the first sample of row i at hand. The rows of the pair
// at hand stay in registers: going one pair in, the near rows move down one and the far rows up
// one, so each step reads two rows for all the windows.
template <class L, std::size_t Outputs, std::size_t Width, class Row>
[[gnu::always_inline]] inline void window_vectors(Row row, const float* weights, std::size_t count,
                                                  typename L::V (&a)[Outputs][Width]) {
    using V = typename L::V;
    constexpr std::size_t lanes = lanes_of<V>;
    const std::size_t last = count - 1, r = last / 2;
    // for pair k, near[m] holds row k + m and far[m] row last - k + m
    V near[Outputs][Width], far[Outputs][Width];
#pragma GCC unroll 8
    for (std::size_t m = 0; m < Outputs; ++m)
#pragma GCC unroll 8
        for (std::size_t j = 0; j < Width; ++j) {
            near[m][j] = load<V>(row(m) + j * lanes);
            far[m][j] = load<V>(row(last + m) + j * lanes);
            a[m][j] = r == 0 ? near[m][j] * weights[0] : (near[m][j] + far[m][j]) * weights[0];
        }
    for (std::size_t k = 1; k <= r; ++k) {
#pragma GCC unroll 8
        for (std::size_t m = 0; m + 1 < Outputs; ++m)
#pragma GCC unroll 8
            for (std::size_t j = 0; j < Width; ++j) near[m][j] = near[m + 1][j];
#pragma GCC unroll 8
        for (std::size_t j = 0; j < Width; ++j)
            near[Outputs - 1][j] = load<V>(row(k + Outputs - 1) + j * lanes);
        if (k == r) break;
#pragma GCC unroll 8
        for (std::size_t m = Outputs - 1; m > 0; --m)
#pragma GCC unroll 8
            for (std::size_t j = 0; j < Width; ++j) far[m][j] = far[m - 1][j];
#pragma GCC unroll 8
        for (std::size_t j = 0; j < Width; ++j) far[0][j] = load<V>(row(last - k) + j * lanes);
#pragma GCC unroll 8
        for (std::size_t m = 0; m < Outputs; ++m)
#pragma GCC unroll 8
            for (std::size_t j = 0; j < Width; ++j)
                L::madd(a[m][j], near[m][j] + far[m][j], weights[k]);
    }
    if (r > 0)
#pragma GCC unroll 8
        for (std::size_t m = 0; m < Outputs; ++m)
#pragma GCC unroll 8
            for (std::size_t j = 0; j < Width; ++j) L::madd(a[m][j], near[m][j], weights[r]);
}

// window_vectors for one vector of each window and a radius R fixed at compile time, the near
// rows held in registers and each far row read where it lies: with the registers that frees,
// more windows (and so more chains of multiply-adds) are in flight than sixteen registers hold
// with both. The far rows of a pair are mostly those of the pair before, still in the
// first-level cache. The loops unroll, so row k + m sits in near[(k + m) % Outputs] with no
// moves between registers.
template <class L, std::size_t Outputs, std::size_t R, class Row>
[[gnu::always_inline]] inline void window_vectors_far_read(Row row, const float* weights,
                                                           typename L::V (&a)[Outputs][1]) {
    using V = typename L::V;
    constexpr std::size_t last = 2 * R;
    V near[Outputs];
#pragma GCC unroll 8
    for (std::size_t m = 0; m < Outputs; ++m) {
        near[m] = load<V>(row(m));
        a[m][0] = R == 0 ? near[m] * weights[0] : (near[m] + load<V>(row(last + m))) * weights[0];
    }
#pragma GCC unroll 32
    for (std::size_t k = 1; k <= R; ++k) {
        // row k - 1 makes way for row k + Outputs - 1
        near[(k + Outputs - 1) % Outputs] = load<V>(row(k + Outputs - 1));
        if (k == R) break;
#pragma GCC unroll 8
        for (std::size_t m = 0; m < Outputs; ++m)
            L::madd(a[m][0], near[(k + m) % Outputs] + load<V>(row(last - k + m)), weights[k]);
    }
    if constexpr (R > 0)
#pragma GCC unroll 8
        for (std::size_t m = 0; m < Outputs; ++m)
            L::madd(a[m][0], near[(R + m) % Outputs], weights[R]);
}

// Whether the windows of lanes L and radius R read their far rows (window_vectors_far_read).
template <class L, std::size_t R>
constexpr bool far_rows_read = L::far_read && R != any_radius;

// One vector of each window of radius R (any_radius: count / 2, known at run time only), the far
// rows read or held as the target's registers suit.
template <class L, std::size_t Outputs, std::size_t R, class Row>
[[gnu::always_inline]] inline void window_vector(Row row, const float* weights, std::size_t count,
                                                 typename L::V (&a)[Outputs][1]) {
    if constexpr (far_rows_read<L, R>)
        window_vectors_far_read<L, Outputs, R>(row, weights, a);
    else
        window_vectors<L, Outputs, 1>(row, weights, count, a);
}

// window_vectors (window_vector for one vector of each) from sample s of the rows into outs.
template <class L, std::size_t Outputs, std::size_t Width, std::size_t Radius>
[[gnu::always_inline]] inline void window_rows(const float* const* rows, const float* weights,
                                               std::size_t count, float* const* outs,
                                               std::size_t s) {
    constexpr std::size_t lanes = lanes_of<typename L::V>;
    typename L::V a[Outputs][Width];
    const auto row = [&](std::size_t i) { return rows[i] + s; };
    if constexpr (Width == 1)
        window_vector<L, Outputs, Radius>(row, weights, count, a);
    else
        window_vectors<L, Outputs, Width>(row, weights, count, a);
#pragma GCC unroll 8
    for (std::size_t m = 0; m < Outputs; ++m)
#pragma GCC unroll 8
        for (std::size_t j = 0; j < Width; ++j) store(outs[m] + s + j * lanes, a[m][j]);
}

template <class L, std::size_t Outputs, std::size_t Radius>
[[gnu::always_inline]] inline void window_sums(const float* const* rows, const float* weights,
                                               std::size_t count, float* const* outs,
                                               std::size_t len) {
    constexpr std::size_t lanes = lanes_of<typename L::V>;
    // three register sets of Outputs x width vectors: 24 of AVX-512's 32, 12 of AVX2's 16; one
    // vector of each window where the far rows are read
    constexpr std::size_t width =
        far_rows_read<L, Radius> ? 1 : std::max<std::size_t>((lanes == 16 ? 8 : 4) / Outputs, 1);
    std::size_t s = 0;
    for (; s + width * lanes <= len; s += width * lanes)
        window_rows<L, Outputs, width, Radius>(rows, weights, count, outs, s);
    for (; s + lanes <= len; s += lanes)
        window_rows<L, Outputs, 1, Radius>(rows, weights, count, outs, s);
    for (std::size_t m = 0; m < Outputs; ++m)
        for (std::size_t t = s; t < len; ++t) outs[m][t] = sample_sum(rows + m, weights, count, t);
}

template <class L, std::size_t Radius = any_radius>
[[gnu::always_inline]] inline void window_sums_of(const float* const* rows, const float* weights,
                                                  std::size_t count, float* const* outs,
                                                  std::size_t outputs, std::size_t len) {
    if constexpr (lanes_of<typename L::V> == 16)
        for (; outputs >= 8; outputs -= 8, rows += 8, outs += 8)
            window_sums<L, 8, Radius>(rows, weights, count, outs, len);
    if constexpr (far_rows_read<L, Radius>)
        for (; outputs >= 6; outputs -= 6, rows += 6, outs += 6)
            window_sums<L, 6, Radius>(rows, weights, count, outs, len);
    for (; outputs >= 4; outputs -= 4, rows += 4, outs += 4)
        window_sums<L, 4, Radius>(rows, weights, count, outs, len);
    switch (outputs) {
        case 3:
            return window_sums<L, 3, Radius>(rows, weights, count, outs, len);
        case 2:
            return window_sums<L, 2, Radius>(rows, weights, count, outs, len);
        case 1:
            return window_sums<L, 1, Radius>(rows, weights, count, outs, len);
        default:
            return;
    }
}

__attribute__((target("avx512f,fma"), flatten)) void window_sums_avx512(
    const float* const* rows, const float* weights, std::size_t count, float* const* outs,
    std::size_t outputs, std::size_t len) {
    window_sums_of<Sixteen>(rows, weights, count, outs, outputs, len);
}

// Pixel x of the R rows as one block at block_at(x), for x in 0 .. width - 1, R the rows of a
// register of L.
template <class L, class BlockAt>
[[gnu::always_inline]] inline void gather_blocks(const float* const* rows, std::size_t width,
                                                 BlockAt block_at) {
    using V = typename L::V;
    constexpr std::size_t R = rows_per_register<V>;
    std::size_t x = 0;
    for (; x + R <= width; x += R) {
        V v[R];
#pragma GCC unroll 4
        for (std::size_t j = 0; j < R; ++j) v[j] = load<V>(rows[j] + 4 * x);
        swap_pixels(v);
#pragma GCC unroll 4
        for (std::size_t i = 0; i < R; ++i) store(block_at(x + i), v[i]);
    }
    for (; x < width; ++x)
        for (std::size_t j = 0; j < R; ++j)
            std::memcpy(block_at(x) + 4 * j, rows[j] + 4 * x, 4 * sizeof(float));
}

// The R rows become one row of blocks (pixel x of the R rows in one register), the count / 2
// pixels before and after each row from `before` and `after` or, where those are null, its edge
// pixels held; the windows are taken as the rows' windows of window_vectors, Outputs blocks at a
// time (as many as keep their windows in the registers), of the radius window_vector takes.
template <class L, std::size_t Outputs, std::size_t Radius = any_radius>
[[gnu::always_inline]] inline void pixel_rows_of(const float* const* rows,
                                                 const float* const* before,
                                                 const float* const* after,
                                                 const float* const* ahead, std::size_t width,
                                                 const float* weights, std::size_t count,
                                                 float* const* outs, float* scratch) {
    using V = typename L::V;
    constexpr std::size_t R = rows_per_register<V>, block_floats = lanes_of<V>;
    const std::size_t r = count / 2;
    // block(i) is pixel i - r of the rows
    float* const blocks = reinterpret_cast<float*>(
        (reinterpret_cast<std::uintptr_t>(scratch) + 63) & ~std::uintptr_t{63});
    const auto block = [blocks](std::size_t i) { return blocks + block_floats * i; };
    gather_blocks<L>(rows, width, [&](std::size_t x) { return block(r + x); });
    if (before)
        gather_blocks<L>(before, r, [&](std::size_t x) { return block(x); });
    else
        for (std::size_t i = 0; i < r; ++i)
            std::memcpy(block(i), block(r), block_floats * sizeof(float));
    if (after)
        gather_blocks<L>(after, r, [&](std::size_t x) { return block(r + width + x); });
    else
        for (std::size_t i = 0; i < r; ++i)
            std::memcpy(block(r + width + i), block(r + width - 1), block_floats * sizeof(float));
    const auto window = [&](std::size_t first) {
        return [&, first](std::size_t i) { return block(first + i); };
    };
    std::size_t x = 0;
    for (; x + Outputs <= width; x += Outputs) {
        if (ahead)  // the cache lines of the rows ahead that hold these pixels
            for (std::size_t j = 0; j < R; ++j)
#pragma GCC unroll 2
                for (std::size_t line = 0; line < Outputs; line += 4)
                    __builtin_prefetch(ahead[j] + 4 * (x + line));
        V a[Outputs][1];
        window_vector<L, Outputs, Radius>(window(x), weights, count, a);
#pragma GCC unroll 4
        for (std::size_t h = 0; h < Outputs; h += R) {
            V v[R];
#pragma GCC unroll 4
            for (std::size_t j = 0; j < R; ++j) v[j] = a[h + j][0];
            swap_pixels(v);
#pragma GCC unroll 4
            for (std::size_t j = 0; j < R; ++j) store(outs[j] + 4 * (x + h), v[j]);
        }
    }
    for (; x < width; ++x) {
        V a[1][1];
        window_vector<L, 1, Radius>(window(x), weights, count, a);
        float pixel[block_floats];
        std::memcpy(pixel, &a[0][0], sizeof a[0][0]);
        for (std::size_t j = 0; j < R; ++j)
            std::memcpy(outs[j] + 4 * x, pixel + 4 * j, 4 * sizeof(float));
    }
}

__attribute__((target("avx512f,fma"), flatten)) void pixel_rows_avx512(
    const float* const* rows, const float* const* before, const float* const* after,
    const float* const* ahead, std::size_t width, const float* weights, std::size_t count,
    float* const* outs, float* scratch) {
    pixel_rows_of<Sixteen, 8>(rows, before, after, ahead, width, weights, count, outs, scratch);
}

// Two rows at a time: four windows where both rows of each pair stay in AVX2's sixteen
// registers, six where the radius is fixed and the far rows are read.
template <std::size_t R>
__attribute__((target("avx2,fma"), flatten)) void pixel_rows_avx2(
    const float* const* rows, const float* const* before, const float* const* after,
    const float* const* ahead, std::size_t width, const float* weights, std::size_t count,
    float* const* outs, float* scratch) {
    pixel_rows_of<Eight, R == any_radius ? 4 : 6, R>(rows, before, after, ahead, width, weights,
                                                     count, outs, scratch);
}

// make(std::integral_constant<std::size_t, R>) for each radius R from 0 to unrolled_radii.
template <class Make>
constexpr auto per_radius(Make make) {
    return [&]<std::size_t... R>(std::index_sequence<R...>) {
        return std::array{make(std::integral_constant<std::size_t, R>{})...};
    }(std::make_index_sequence<unrolled_radii + 1>{});
}

// The entry of `fixed` (per_radius) for the radius of `count` taps, `any` past them.
template <class Fn, std::size_t N>
Fn for_radius(const std::array<Fn, N>& fixed, Fn any, std::size_t count) {
    return count / 2 < N ? fixed[count / 2] : any;
}

auto pixel_rows_avx2_for(std::size_t count) {
    static constexpr auto fixed =
        per_radius([](auto r) { return &pixel_rows_avx2<decltype(r)::value>; });
    return for_radius(fixed, &pixel_rows_avx2<any_radius>, count);
}

__attribute__((target("avx512f,fma"), flatten)) void tap_sum_avx512(const float* const* taps,
                                                                    const float* weights,
                                                                    std::size_t count, float* out,
                                                                    std::size_t len) {
    tap_sum_of<Sixteen>(taps, weights, count, out, len);
}

template <std::size_t R>
__attribute__((target("avx2,fma"), flatten)) void window_sums_avx2(
    const float* const* rows, const float* weights, std::size_t count, float* const* outs,
    std::size_t outputs, std::size_t len) {
    window_sums_of<Eight, R>(rows, weights, count, outs, outputs, len);
}

auto window_sums_avx2_for(std::size_t count) {
    static constexpr auto fixed =
        per_radius([](auto r) { return &window_sums_avx2<decltype(r)::value>; });
    return for_radius(fixed, &window_sums_avx2<any_radius>, count);
}

__attribute__((target("avx2,fma"), flatten)) void tap_sum_avx2(const float* const* taps,
                                                               const float* weights,
                                                               std::size_t count, float* out,
                                                               std::size_t len) {
    tap_sum_of<Eight>(taps, weights, count, out, len);
}

// Without AVX2 and FMA: one sample at a time, the library's fused multiply-add.
void window_sums_plain(const float* const* rows, const float* weights, std::size_t count,
                       float* const* outs, std::size_t outputs, std::size_t len) {
    for (std::size_t m = 0; m < outputs; ++m)
        for (std::size_t t = 0; t < len; ++t) outs[m][t] = sample_sum(rows + m, weights, count, t);
}

void tap_sum_plain(const float* const* taps, const float* weights, std::size_t count, float* out,
                   std::size_t len) {
    for (std::size_t s = 0; s < len; ++s) out[s] = sample_sum(taps, weights, count, s);
}

bool has_avx2_fma() {
    static const bool fused = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return fused;
}

template <class V>
[[gnu::always_inline]] inline void mean_step_of(float* sum, const float* entering,
                                                const float* leaving, float scale, float* out,
                                                std::size_t len) {
    constexpr std::size_t lanes = lanes_of<V>;
    std::size_t s = 0;
    for (; s + lanes <= len; s += lanes) {
        const V total = load<V>(sum + s);
        store(out + s, scale * total);
        store(sum + s, total + (load<V>(entering + s) - load<V>(leaving + s)));
    }
    for (; s < len; ++s) {
        const float total = sum[s];
        out[s] = scale * total;
        sum[s] = total + (entering[s] - leaving[s]);
    }
}

__attribute__((target("avx512f"))) void mean_step_avx512(float* sum, const float* entering,
                                                         const float* leaving, float scale,
                                                         float* out, std::size_t len) {
    mean_step_of<WideLanes>(sum, entering, leaving, scale, out, len);
}

__attribute__((target_clones("avx2", "default"))) void mean_step_eight(float* sum,
                                                                       const float* entering,
                                                                       const float* leaving,
                                                                       float scale, float* out,
                                                                       std::size_t len) {
    mean_step_of<Lanes>(sum, entering, leaving, scale, out, len);
}

}  // namespace

void symmetric_window_sums(const float* const* rows, const float* weights, std::size_t count,
                           float* const* outs, std::size_t outputs, std::size_t len) {
    if (has_avx512()) return window_sums_avx512(rows, weights, count, outs, outputs, len);
    if (has_avx2_fma())
        return window_sums_avx2_for(count)(rows, weights, count, outs, outputs, len);
    window_sums_plain(rows, weights, count, outs, outputs, len);
}

bool symmetric_pixel_rows(const float* const* rows, const float* const* before,
                          const float* const* after, const float* const* ahead,
                          std::size_t width, const float* weights, std::size_t count,
                          float* const* outs, float* scratch) {
    if (has_avx512()) {
        pixel_rows_avx512(rows, before, after, ahead, width, weights, count, outs, scratch);
        return true;
    }
    if (!has_avx2_fma()) return false;
    // the rows in two pairs
    const auto pixel_rows_avx2 = pixel_rows_avx2_for(count);
    for (std::size_t j = 0; j < 4; j += 2)
        pixel_rows_avx2(rows + j, before ? before + j : nullptr, after ? after + j : nullptr,
                        ahead ? ahead + j : nullptr, width, weights, count, outs + j, scratch);
    return true;
}

void symmetric_tap_sum(const float* const* taps, const float* weights, std::size_t count,
                       float* out, std::size_t len) {
    if (has_avx512()) return tap_sum_avx512(taps, weights, count, out, len);
    if (has_avx2_fma()) return tap_sum_avx2(taps, weights, count, out, len);
    tap_sum_plain(taps, weights, count, out, len);
}

__attribute__((target_clones("avx2", "default"))) void tap_extreme(const float* const* taps,
                                                                   std::size_t count, bool grow,
                                                                   float start, float* out,
                                                                   std::size_t len) {
    // the comparison is false for a NaN tap, so the running value stays
    const auto fold = [grow](auto& acc, auto v) {
        if (grow)
            acc = v > acc ? v : acc;
        else
            acc = v < acc ? v : acc;
    };
    std::size_t s = 0;
    for (; s + block <= len; s += block) {
        Lanes a[8];
#pragma GCC unroll 8
        for (Lanes& v : a) v = Lanes{} + start;
        for (std::size_t k = 0; k < count; ++k)
#pragma GCC unroll 8
            for (std::size_t j = 0; j < 8; ++j) fold(a[j], load(taps[k] + s + j * lanes));
#pragma GCC unroll 8
        for (std::size_t j = 0; j < 8; ++j) store(out + s + j * lanes, a[j]);
    }
    for (; s + lanes <= len; s += lanes) {
        Lanes a = Lanes{} + start;
        for (std::size_t k = 0; k < count; ++k) fold(a, load(taps[k] + s));
        store(out + s, a);
    }
    for (; s < len; ++s) {
        float a = start;
        for (std::size_t k = 0; k < count; ++k) fold(a, taps[k][s]);
        out[s] = a;
    }
}

void running_mean_step(float* sum, const float* entering, const float* leaving, float scale,
                       float* out, std::size_t len) {
    if (has_avx512()) return mean_step_avx512(sum, entering, leaving, scale, out, len);
    mean_step_eight(sum, entering, leaving, scale, out, len);
}

}  // namespace raster::lanes
