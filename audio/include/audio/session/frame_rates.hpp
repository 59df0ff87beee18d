#pragma once
// Frame counts of a description moved to a graph's rate.

#include <cstdint>
#include <span>
#include <vector>

#include "audio/automation.hpp"

namespace audio {

// From the description's rate to the graph's; a rate of 0 counts as 1.
struct FrameRates {
    std::uint32_t graph = 1;
    std::uint32_t description = 1;

    static FrameRates of(std::uint32_t graph_rate, std::uint32_t description_rate) {
        return {graph_rate == 0 ? 1u : graph_rate, description_rate == 0 ? 1u : description_rate};
    }

    // x * graph / description with a 128-bit product, rounded down; x itself at equal rates.
    // Saturates at the largest 64-bit value.
    std::uint64_t convert(std::uint64_t x) const;
};

// The points with their frames converted, the points whose value is not a number or infinite
// removed, stably sorted by frame.
std::vector<AutomationPoint> convert_lane(std::span<const AutomationPoint> points,
                                          FrameRates rates);

}  // namespace audio
