#pragma once
// Frame rates: the standard rates, snapping a measured rate to them, and the rate and cadence of
// a track from its run-length table of sample durations.

#include <cstdint>
#include <optional>
#include <span>

#include "base/time.hpp"

namespace media {

// num / den frames a second.
struct FrameRate {
    std::uint32_t num = 0;
    std::uint32_t den = 1;
    friend bool operator==(const FrameRate&, const FrameRate&) = default;
};

struct FrameCadence {
    enum class Kind : std::uint8_t { Constant, Variable, Unknown };
    Kind kind = Kind::Unknown;
    // Only for Variable.
    double lowest_fps = 0.0;
    double highest_fps = 0.0;
    friend bool operator==(const FrameCadence&, const FrameCadence&) = default;
};

// One frame at `rate`: den/num seconds, 0 for a zero rate, 1/30 s when the rate is unknown.
base::Time frame_duration(const std::optional<FrameRate>& rate);

// The first standard rate (24000/1001, 24, 25, 30000/1001, 30, 50, 60000/1001, 60, 48,
// 48000/1001, 120, 120000/1001, 240, 15, 12) within 0.05 % of `fps`; else fps x 1000 rounded
// over 1000, reduced, kept within 0.01 ... 1000. None for zero, negative or non-finite rates.
std::optional<FrameRate> snap_frame_rate(double fps);

// One run of the time-to-sample table: `count` samples lasting `delta` time-scale units each.
struct SampleRun {
    std::uint32_t count = 0;
    std::uint32_t delta = 0;
};

struct SampleTableRate {
    std::optional<FrameRate> frame_rate;
    FrameCadence cadence;
};

// The rate and cadence of a track whose media time has `timescale` units a second. A lone
// trailing sample is left out; a spread of sample durations under 0.5 % is a constant rate.
SampleTableRate frame_rate_from_sample_table(std::uint32_t timescale,
                                             std::span<const SampleRun> entries);

}  // namespace media
