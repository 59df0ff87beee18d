#include "lanes/tap_sums.hpp"

#include <cstring>
#include <utility>

#include "lanes/avx512.hpp"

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

// Windows sliding down a list of rows: window m takes rows m .. m + count - 1, row i as its tap
// i - m, over Width vectors from sample s; each row is read once for all the windows it falls
// in. The sums keep weighted_tap_sum's order, so every window gets its bits.
template <class V, std::size_t Outputs, std::size_t Width>
struct Windows {
    static constexpr std::size_t lanes = lanes_of<V>;
    V a[Outputs][Width];

    // Row i into the windows First .. Last.
    template <std::size_t First, std::size_t Last>
    [[gnu::always_inline]] void take(const float* row, const float* weights, std::size_t i) {
        V v[Width];
#pragma GCC unroll 8
        for (std::size_t j = 0; j < Width; ++j) v[j] = load<V>(row + j * lanes);
#pragma GCC unroll 8
        for (std::size_t m = First; m <= Last; ++m) {
            const float w = weights[i - m];
#pragma GCC unroll 8
            for (std::size_t j = 0; j < Width; ++j) a[m][j] = v[j] * w + a[m][j];
        }
    }

    // The rows before Outputs - 1, which only the windows that have begun take.
    template <std::size_t... I>
    [[gnu::always_inline]] void head([[maybe_unused]] const float* const* rows,
                                     [[maybe_unused]] std::size_t s,
                                     [[maybe_unused]] const float* weights,
                                     std::index_sequence<I...>) {
        (take<0, I>(rows[I] + s, weights, I), ...);
    }

    // The rows from count on, which only the windows that have not ended take.
    template <std::size_t... I>
    [[gnu::always_inline]] void tail([[maybe_unused]] const float* const* rows,
                                     [[maybe_unused]] std::size_t s,
                                     [[maybe_unused]] const float* weights,
                                     [[maybe_unused]] std::size_t count,
                                     std::index_sequence<I...>) {
        (take<I + 1, Outputs - 1>(rows[count + I] + s, weights, count + I), ...);
    }

    // Every window's sum, for count >= Outputs - 1.
    [[gnu::always_inline]] void run(const float* const* rows, std::size_t s, const float* weights,
                                    std::size_t count) {
#pragma GCC unroll 8
        for (std::size_t m = 0; m < Outputs; ++m)
#pragma GCC unroll 8
            for (std::size_t j = 0; j < Width; ++j) a[m][j] = V{};
        head(rows, s, weights, std::make_index_sequence<Outputs - 1>());
        for (std::size_t i = Outputs - 1; i < count; ++i)
            take<0, Outputs - 1>(rows[i] + s, weights, i);
        tail(rows, s, weights, count, std::make_index_sequence<Outputs - 1>());
    }
};

template <class V, std::size_t Outputs>
[[gnu::always_inline]] inline void window_sums(const float* const* rows, const float* weights,
                                               std::size_t count, float* const* outs,
                                               std::size_t len) {
    // eight (six for three windows) accumulators, so that no vector leaves the registers
    constexpr std::size_t width = Outputs == 3 ? 2 : 8 / Outputs;
    constexpr std::size_t lanes = lanes_of<V>;
    std::size_t s = 0;
    if (count + 1 >= Outputs)
        for (; s + width * lanes <= len; s += width * lanes) {
            Windows<V, Outputs, width> w;
            w.run(rows, s, weights, count);
#pragma GCC unroll 8
            for (std::size_t m = 0; m < Outputs; ++m)
#pragma GCC unroll 8
                for (std::size_t j = 0; j < width; ++j) store(outs[m] + s + j * lanes, w.a[m][j]);
        }
    for (std::size_t m = 0; m < Outputs; ++m)
        for (std::size_t t = s; t < len; ++t) {
            float a = 0.0f;
            for (std::size_t k = 0; k < count; ++k) a = rows[m + k][t] * weights[k] + a;
            outs[m][t] = a;
        }
}

template <class V>
[[gnu::always_inline]] inline void window_sums_of(const float* const* rows, const float* weights,
                                                  std::size_t count, float* const* outs,
                                                  std::size_t outputs, std::size_t len) {
    for (; outputs >= 4; outputs -= 4, rows += 4, outs += 4)
        window_sums<V, 4>(rows, weights, count, outs, len);
    switch (outputs) {
        case 3:
            return window_sums<V, 3>(rows, weights, count, outs, len);
        case 2:
            return window_sums<V, 2>(rows, weights, count, outs, len);
        case 1:
            return window_sums<V, 1>(rows, weights, count, outs, len);
        default:
            return;
    }
}

template <class V>
[[gnu::always_inline]] inline void tap_sum_of(const float* const* taps, const float* weights,
                                              std::size_t count, float* out, std::size_t len) {
    constexpr std::size_t lanes = lanes_of<V>, block = 8 * lanes;
    std::size_t s = 0;
    for (; s + block <= len; s += block) {
        V a[8] = {};
        for (std::size_t k = 0; k < count; ++k) {
            const float w = weights[k];
            const float* t = taps[k] + s;
#pragma GCC unroll 8
            for (std::size_t j = 0; j < 8; ++j) a[j] = load<V>(t + j * lanes) * w + a[j];
        }
#pragma GCC unroll 8
        for (std::size_t j = 0; j < 8; ++j) store(out + s + j * lanes, a[j]);
    }
    for (; s + lanes <= len; s += lanes) {
        V a{};
        for (std::size_t k = 0; k < count; ++k) a = load<V>(taps[k] + s) * weights[k] + a;
        store(out + s, a);
    }
    for (; s < len; ++s) {
        float a = 0.0f;
        for (std::size_t k = 0; k < count; ++k) a = taps[k][s] * weights[k] + a;
        out[s] = a;
    }
}

// The sums sixteen lanes to a register: the same operations on every sample, so the same bits.
__attribute__((target("avx512f"))) void window_sums_avx512(const float* const* rows,
                                                           const float* weights, std::size_t count,
                                                           float* const* outs, std::size_t outputs,
                                                           std::size_t len) {
    window_sums_of<WideLanes>(rows, weights, count, outs, outputs, len);
}

__attribute__((target("avx512f"))) void tap_sum_avx512(const float* const* taps,
                                                       const float* weights, std::size_t count,
                                                       float* out, std::size_t len) {
    tap_sum_of<WideLanes>(taps, weights, count, out, len);
}

__attribute__((target_clones("avx2", "default"))) void window_sums_eight(
    const float* const* rows, const float* weights, std::size_t count, float* const* outs,
    std::size_t outputs, std::size_t len) {
    window_sums_of<Lanes>(rows, weights, count, outs, outputs, len);
}

__attribute__((target_clones("avx2", "default"))) void tap_sum_eight(const float* const* taps,
                                                                     const float* weights,
                                                                     std::size_t count, float* out,
                                                                     std::size_t len) {
    tap_sum_of<Lanes>(taps, weights, count, out, len);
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

void weighted_window_sums(const float* const* rows, const float* weights, std::size_t count,
                          float* const* outs, std::size_t outputs, std::size_t len) {
    if (has_avx512()) return window_sums_avx512(rows, weights, count, outs, outputs, len);
    window_sums_eight(rows, weights, count, outs, outputs, len);
}

void weighted_tap_sum(const float* const* taps, const float* weights, std::size_t count, float* out,
                      std::size_t len) {
    if (has_avx512()) return tap_sum_avx512(taps, weights, count, out, len);
    tap_sum_eight(taps, weights, count, out, len);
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
