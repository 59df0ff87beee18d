#include "lanes/tap_sums.hpp"

#include <cstring>

// The helpers below pass eight-lane vectors by value; they are inlined into their callers, so the
// calling convention of such values on the baseline target never applies.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace raster::lanes {
namespace {

// Eight lanes: two registers on the baseline target, one with AVX.
using Lanes = float __attribute__((vector_size(32)));
constexpr std::size_t lanes = sizeof(Lanes) / sizeof(float);
// Output lanes in flight per step, so that the additions of one tap do not wait on each other.
constexpr std::size_t block = 8 * lanes;

inline Lanes load(const float* p) {
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void store(float* p, Lanes v) {
    std::memcpy(p, &v, sizeof v);
}

}  // namespace

__attribute__((target_clones("avx2", "default"))) void weighted_tap_sum(const float* const* taps,
                                                                        const float* weights,
                                                                        std::size_t count,
                                                                        float* out,
                                                                        std::size_t len) {
    std::size_t s = 0;
    for (; s + block <= len; s += block) {
        Lanes a[8] = {};
        for (std::size_t k = 0; k < count; ++k) {
            const float w = weights[k];
            const float* t = taps[k] + s;
#pragma GCC unroll 8
            for (std::size_t j = 0; j < 8; ++j) a[j] = load(t + j * lanes) * w + a[j];
        }
#pragma GCC unroll 8
        for (std::size_t j = 0; j < 8; ++j) store(out + s + j * lanes, a[j]);
    }
    for (; s + lanes <= len; s += lanes) {
        Lanes a{};
        for (std::size_t k = 0; k < count; ++k) a = load(taps[k] + s) * weights[k] + a;
        store(out + s, a);
    }
    for (; s < len; ++s) {
        float a = 0.0f;
        for (std::size_t k = 0; k < count; ++k) a = taps[k][s] * weights[k] + a;
        out[s] = a;
    }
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

__attribute__((target_clones("avx2", "default"))) void running_mean_step(float* sum,
                                                                         const float* entering,
                                                                         const float* leaving,
                                                                         float scale, float* out,
                                                                         std::size_t len) {
    std::size_t s = 0;
    for (; s + lanes <= len; s += lanes) {
        const Lanes total = load(sum + s);
        store(out + s, scale * total);
        store(sum + s, total + (load(entering + s) - load(leaving + s)));
    }
    for (; s < len; ++s) {
        const float total = sum[s];
        out[s] = scale * total;
        sum[s] = total + (entering[s] - leaving[s]);
    }
}

}  // namespace raster::lanes
