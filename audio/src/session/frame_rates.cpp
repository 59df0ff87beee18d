/*
 * Moves frame positions and automation lanes from the description's rate to the graph's.
 */
#include "audio/session/frame_rates.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace audio {

std::uint64_t FrameRates::convert(std::uint64_t x) const {
    if (graph == description) return x;
    // The 128-bit product cannot overflow, and the division rounds down: frame 100 at 44100
    // becomes 108 at 48000. description must not be 0.
    const unsigned __int128 v = static_cast<unsigned __int128>(x) * graph / description;
    constexpr auto top = std::numeric_limits<std::uint64_t>::max();
    return v > top ? top : static_cast<std::uint64_t>(v);
}

std::vector<AutomationPoint> convert_lane(std::span<const AutomationPoint> points,
                                          FrameRates rates) {
    std::vector<AutomationPoint> out;
    out.reserve(points.size());
    for (const AutomationPoint& p : points)
        if (std::isfinite(p.value)) out.push_back({rates.convert(p.frame), p.value, p.curve});
    // Rounding can bring points onto one frame, such as 10 and 11 at half the rate; the stable
    // sort keeps their given order.
    std::ranges::stable_sort(out, {}, &AutomationPoint::frame);
    return out;
}

}  // namespace audio
