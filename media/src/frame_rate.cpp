/*
 * Turns measured speeds and MP4-style sample tables into exact frame rate fractions. A table with
 * practically equal durations gives a constant rate straight from its timescale; otherwise the
 * average goes through snap_frame_rate, which prefers a standard rate and falls back to
 * thousandths.
 */
#include "media/frame_rate.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace media {
namespace {

constexpr FrameRate standard_rates[] = {
    {24000, 1001}, {24, 1},        {25, 1},  {30000, 1001}, {30, 1},
    {50, 1},       {60000, 1001},  {60, 1},  {48, 1},       {48000, 1001},
    {120, 1},      {120000, 1001}, {240, 1}, {15, 1},       {12, 1},
};

// num/den reduced, or none when its value lies outside 0.01 ... 1000.
std::optional<FrameRate> reduced_in_range(std::uint64_t num, std::uint64_t den) {
    const std::uint64_t g = std::gcd(num, den);
    // The divisor is zero only if both numbers are. A zero den alone gives an infinite value,
    // which the range test turns away.
    if (g == 0) return std::nullopt;
    num /= g;
    den /= g;
    const double value = static_cast<double>(num) / static_cast<double>(den);
    if (value < 0.01 || value > 1000.0) return std::nullopt;
    return FrameRate{static_cast<std::uint32_t>(num), static_cast<std::uint32_t>(den)};
}

}  // namespace

base::Time frame_duration(const std::optional<FrameRate>& rate) {
    if (!rate) return base::Time{1, 30};
    if (rate->num == 0) return base::Time{};
    return base::Time::normalize(rate->den, rate->num);
}

std::optional<FrameRate> snap_frame_rate(double fps) {
    // Written as a negation so that NaN is refused too.
    if (!(fps > 0.0) || std::isinf(fps)) return std::nullopt;
    for (const FrameRate& r : standard_rates) {
        const double rate = static_cast<double>(r.num) / r.den;
        // The tolerance of 0.05 % is about half the gap between 24 and 24000/1001, so 23.98
        // becomes 24000/1001 and not 24.
        if (std::abs(rate - fps) / rate < 0.0005) return r;
    }
    // No standard rate matched: 12.5 becomes 12500/1000 and is reduced to 25/2. The clamp keeps
    // the numerator within 32 bits.
    const double w = std::clamp(std::round(fps * 1000.0), 0.0, 4294967295.0);
    if (w == 0.0) return std::nullopt;
    return reduced_in_range(static_cast<std::uint64_t>(w), 1000);
}

SampleTableRate frame_rate_from_sample_table(std::uint32_t timescale,
                                             std::span<const SampleRun> entries) {
    if (timescale == 0) return {};
    std::vector<SampleRun> used;
    for (const SampleRun& e : entries)
        if (e.count != 0 && e.delta != 0) used.push_back(e);
    if (used.empty()) return {};
    // The last frame often has an odd duration, which alone should not make the file variable. A
    // sole run is kept, so used never becomes empty.
    if (used.size() >= 2 && used.back().count == 1) used.pop_back();

    const auto [lo_it, hi_it] = std::minmax_element(
        used.begin(), used.end(),
        [](const SampleRun& a, const SampleRun& b) { return a.delta < b.delta; });
    const double lo = lo_it->delta, hi = hi_it->delta;
    SampleTableRate out;
    // Durations within 0.5 % of each other count as constant. Zero deltas were left out above, so
    // lo is not zero.
    if ((hi - lo) / lo < 0.005) {
        out.cadence.kind = FrameCadence::Kind::Constant;
        out.frame_rate = reduced_in_range(timescale, used.front().delta);
        return out;
    }
    // The longest duration gives the lowest rate. At timescale 1000, 100 samples of 33 and 50 of
    // 34 range from 29.41 to 30.30 fps; 150 samples over 5000 ticks average 30.
    out.cadence = {FrameCadence::Kind::Variable, timescale / hi, timescale / lo};
    std::uint64_t samples = 0, span = 0;
    for (const SampleRun& e : used) {
        samples += e.count;
        span += std::uint64_t{e.count} * e.delta;
    }
    const double average =
        span == 0 ? 0.0 : static_cast<double>(samples) * timescale / static_cast<double>(span);
    out.frame_rate = snap_frame_rate(average);
    return out;
}

}  // namespace media
