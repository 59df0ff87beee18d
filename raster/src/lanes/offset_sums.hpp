#pragma once
// A weighted sum of one span read at fixed offsets: the inner loop of the kernels whose taps
// are the same for every sample (a fixed stencil), sixteen or eight samples at a time where the
// processor has AVX-512 or AVX2. Every product and sum rounds once, in the written order, on
// every target, so the wide loops give the bits of the one-sample loop.

#include <cstddef>
#include <cstdint>

#include "lanes/lane_sets.hpp"

namespace raster::lanes {

// out[s] = ((from[s + offsets[0]] × weights[0]) + from[s + offsets[1]] × weights[1]) + ... for
// s = 0 .. len - 1 over the count >= 1 taps in order; every from[s + offsets[k]] is readable.
void offset_sum(const float* from, const std::int64_t* offsets, const float* weights,
                std::size_t count, float* out, std::size_t len);

// offset_sum on the given lanes, which this processor must run.
void offset_sum_on(LaneSet lanes, const float* from, const std::int64_t* offsets,
                   const float* weights, std::size_t count, float* out, std::size_t len);

}  // namespace raster::lanes
