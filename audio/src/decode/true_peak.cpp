#include "decode/true_peak.hpp"

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace audio {
namespace {

constexpr std::size_t taps = 49;
constexpr std::size_t least_factor = 2;
// The most frames back a coefficient reads, at the least oversampling.
constexpr std::size_t history = (taps + least_factor - 1) / least_factor;
constexpr std::size_t block_frames = 16384;

// One output phase: its coefficients and how many frames back each one reads.
struct Phase {
    std::vector<float> coefficients;
    std::vector<std::size_t> back;
};

std::vector<Phase> phases_for(std::size_t factor) {
    std::vector<Phase> phases(factor);
    for (std::size_t j = 0; j < taps; ++j) {
        const double m = double(j) - double(taps - 1) / 2;
        double c = 1;
        if (std::fabs(m) > 1e-6) {
            const double x = m * std::numbers::pi / double(factor);
            c = std::sin(x) / x;
        }
        c *= 0.5 * (1 - std::cos(2 * std::numbers::pi * double(j) / double(taps - 1)));
        if (std::fabs(c) <= 1e-6) continue;
        phases[j % factor].coefficients.push_back(float(c));
        phases[j % factor].back.push_back(j / factor);
    }
    return phases;
}

const std::vector<Phase>& phases_of(std::size_t factor) {
    static const std::array<std::vector<Phase>, 2> made = {phases_for(2), phases_for(4)};
    return made[factor == 4 ? 1 : 0];
}

}  // namespace

float true_peak(std::span<const float> channel, std::uint32_t sample_rate, std::uint64_t span_first,
                std::uint64_t first, std::uint64_t end) {
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    __m128 best = _mm_setzero_ps();
    float peak = 0;
    std::uint64_t i = first;
    for (; i + 4 <= end; i += 4)
        best = _mm_max_ps(best, _mm_and_ps(magnitude, _mm_loadu_ps(channel.data() + i)));
    for (; i < end; ++i) peak = std::max(peak, std::fabs(channel[i]));
    if (sample_rate < 192000 && first < end) {
        const std::vector<Phase>& phases = phases_of(sample_rate < 96000 ? 4 : 2);
        // A block at a time, with the history before it and silence before the span's start.
        std::vector<float> x(history + block_frames);
        for (std::uint64_t at = first; at < end; at += block_frames) {
            const std::size_t n = std::size_t(std::min<std::uint64_t>(block_frames, end - at));
            const std::uint64_t lead = std::min<std::uint64_t>(history, at - span_first);
            std::fill_n(x.begin(), history - lead, 0.0f);
            std::copy(channel.begin() + std::ptrdiff_t(at - lead),
                      channel.begin() + std::ptrdiff_t(at + n),
                      x.begin() + std::ptrdiff_t(history - lead));
            for (const Phase& phase : phases) {
                const std::size_t count = phase.coefficients.size();
                const float* c = phase.coefficients.data();
                const float* base = x.data() + history;
                std::size_t k = 0;
                // Four outputs at a time, each summed in the same order as one alone.
                for (; k + 4 <= n; k += 4) {
                    __m128 sum = _mm_setzero_ps();
                    for (std::size_t t = 0; t < count; ++t)
                        sum = _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(c[t]),
                                                         _mm_loadu_ps(base - phase.back[t] + k)));
                    best = _mm_max_ps(best, _mm_and_ps(magnitude, sum));
                }
                for (; k < n; ++k) {
                    float sum = 0;
                    for (std::size_t t = 0; t < count; ++t) sum += c[t] * (base - phase.back[t])[k];
                    peak = std::max(peak, std::fabs(sum));
                }
            }
        }
    }
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, best);
    return std::max({peak, lanes[0], lanes[1], lanes[2], lanes[3]});
}

}  // namespace audio
