#pragma once
// The vector widths the lane loops come in: four lanes on every x86-64 processor, eight with
// AVX2, sixteen with AVX-512. Every width gives the same bits; the loops that take a set let the
// tests run each one this processor has.

#include <vector>

#include "lanes/avx2.hpp"
#include "lanes/avx512.hpp"

namespace raster::lanes {

enum class LaneSet { plain, avx2, avx512 };

// The widest set this processor runs.
inline LaneSet widest_lane_set() {
    if (has_avx512()) return LaneSet::avx512;
    if (has_avx2()) return LaneSet::avx2;
    return LaneSet::plain;
}

// Every set this processor runs, narrowest first.
inline std::vector<LaneSet> lane_sets_here() {
    std::vector<LaneSet> sets{LaneSet::plain};
    if (has_avx2()) sets.push_back(LaneSet::avx2);
    if (has_avx512()) sets.push_back(LaneSet::avx512);
    return sets;
}

}  // namespace raster::lanes
