#pragma once
// Automation lanes of the real-time engine: breakpoints in frames, sampled once per frame of a
// block.

#include <cstdint>
#include <span>

namespace audio {

// The shape of the segment from a point to the next one.
enum class AutomationCurve : std::uint8_t {
    Linear = 0,
    Hold = 1,    // the point's value until the next point is reached
    Smooth = 2,  // (3 - 2t) t^2
};

struct AutomationPoint {
    std::uint64_t frame = 0;  // at the engine's sample rate
    float value = 0;          // decibels for volume lanes, -1 ... 1 for pan lanes
    AutomationCurve curve = AutomationCurve::Linear;
};

// Writes the lane's value at frame `start_frame + n` to out[n]: the first point's value before
// it, the last point's value from it on, the curve between. `lane` is in ascending frame order.
// False for an empty lane, whose caller keeps its static value: `out` is then left untouched.
// Allocates nothing: one binary search, then forward steps through the points.
bool sample_automation(std::span<const AutomationPoint> lane, std::uint64_t start_frame,
                       std::span<float> out);

}  // namespace audio
