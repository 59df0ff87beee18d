/*
 * Computes each output sample as a weighted sum of input samples at fixed offsets, with one loop
 * body per register width. The public entry asks for the widest lane set and passes it to the
 * dispatcher, which picks a loop. The wide loops take whole blocks from the front, then hand their
 * position to the one-sample loop, which finishes the span. No state is kept between calls.
 */
#include "lanes/offset_sums.hpp"

#include <immintrin.h>

namespace raster::lanes {
namespace {

// The samples s .. s + len - 1, one at a time.
void offset_sum_plain(const float* from, const std::int64_t* offsets, const float* weights,
                      std::size_t count, float* out, std::size_t s, std::size_t len) {
    for (; s < len; ++s) {
        // The first tap seeds the sum, so count must be at least 1. Starting from 0.0f instead
        // would turn a lone -0 product into +0. The cast keeps the index signed: s = 2 with offset
        // -3 reads from[-1].
        float sum = from[static_cast<std::int64_t>(s) + offsets[0]] * weights[0];
        for (std::size_t k = 1; k < count; ++k)
            sum = sum + from[static_cast<std::int64_t>(s) + offsets[k]] * weights[k];
        out[s] = sum;
    }
}

// Four registers in flight per tap, so that a tap's additions do not wait on each other.
__attribute__((target("avx512f"))) void offset_sum_avx512(const float* from,
                                                          const std::int64_t* offsets,
                                                          const float* weights, std::size_t count,
                                                          float* out, std::size_t len) {
    std::size_t s = 0;
    // With len = 100 this loop does samples 0 to 63, the next one 64 to 95, and the plain loop 96
    // to 99. Adding to s rather than subtracting from len avoids unsigned wraparound on short
    // spans.
    for (; s + 64 <= len; s += 64) {
        __m512 sum[4];
        const float* first = from + static_cast<std::int64_t>(s) + offsets[0];
        for (int j = 0; j < 4; ++j)
            sum[j] = _mm512_mul_ps(_mm512_loadu_ps(first + 16 * j), _mm512_set1_ps(weights[0]));
        for (std::size_t k = 1; k < count; ++k) {
            const float* p = from + static_cast<std::int64_t>(s) + offsets[k];
            const __m512 w = _mm512_set1_ps(weights[k]);
            // Multiply and add stay separate: a fused step would skip the product's rounding and
            // could differ from the plain loop.
            for (int j = 0; j < 4; ++j)
                sum[j] = _mm512_add_ps(sum[j], _mm512_mul_ps(_mm512_loadu_ps(p + 16 * j), w));
        }
        // Stored only after every tap is read, 64 samples at once, so an out overlapping the input
        // could give results that depend on the lane set.
        for (int j = 0; j < 4; ++j) _mm512_storeu_ps(out + s + 16 * j, sum[j]);
    }
    for (; s + 16 <= len; s += 16) {
        __m512 sum =
            _mm512_mul_ps(_mm512_loadu_ps(from + static_cast<std::int64_t>(s) + offsets[0]),
                          _mm512_set1_ps(weights[0]));
        for (std::size_t k = 1; k < count; ++k) {
            const float* p = from + static_cast<std::int64_t>(s) + offsets[k];
            sum = _mm512_add_ps(sum, _mm512_mul_ps(_mm512_loadu_ps(p), _mm512_set1_ps(weights[k])));
        }
        _mm512_storeu_ps(out + s, sum);
    }
    offset_sum_plain(from, offsets, weights, count, out, s, len);
}

// There is no single-register loop here, so up to 31 samples go to the plain loop.
__attribute__((target("avx2"))) void offset_sum_avx2(const float* from, const std::int64_t* offsets,
                                                     const float* weights, std::size_t count,
                                                     float* out, std::size_t len) {
    std::size_t s = 0;
    for (; s + 32 <= len; s += 32) {
        __m256 sum[4];
        const float* first = from + static_cast<std::int64_t>(s) + offsets[0];
        for (int j = 0; j < 4; ++j)
            sum[j] = _mm256_mul_ps(_mm256_loadu_ps(first + 8 * j), _mm256_set1_ps(weights[0]));
        for (std::size_t k = 1; k < count; ++k) {
            const float* p = from + static_cast<std::int64_t>(s) + offsets[k];
            const __m256 w = _mm256_set1_ps(weights[k]);
            for (int j = 0; j < 4; ++j)
                sum[j] = _mm256_add_ps(sum[j], _mm256_mul_ps(_mm256_loadu_ps(p + 8 * j), w));
        }
        for (int j = 0; j < 4; ++j) _mm256_storeu_ps(out + s + 8 * j, sum[j]);
    }
    offset_sum_plain(from, offsets, weights, count, out, s, len);
}

}  // namespace

void offset_sum(const float* from, const std::int64_t* offsets, const float* weights,
                std::size_t count, float* out, std::size_t len) {
    offset_sum_on(widest_lane_set(), from, offsets, weights, count, out, len);
}

// The lane set is not checked against the processor; an unsupported one would hit an illegal
// instruction.
void offset_sum_on(LaneSet lanes, const float* from, const std::int64_t* offsets,
                   const float* weights, std::size_t count, float* out, std::size_t len) {
    switch (lanes) {
        case LaneSet::avx512:
            return offset_sum_avx512(from, offsets, weights, count, out, len);
        case LaneSet::avx2:
            return offset_sum_avx2(from, offsets, weights, count, out, len);
        case LaneSet::plain:
            break;
    }
    offset_sum_plain(from, offsets, weights, count, out, 0, len);
}

}  // namespace raster::lanes
