#include "audio/automation.hpp"

#include <algorithm>

namespace audio {

bool sample_automation(std::span<const AutomationPoint> lane, std::uint64_t start_frame,
                       std::span<float> out) {
    if (lane.empty()) return false;
    std::size_t i = static_cast<std::size_t>(
        std::upper_bound(lane.begin(), lane.end(), start_frame,
                         [](std::uint64_t f, const AutomationPoint& p) { return f < p.frame; }) -
        lane.begin());
    for (std::size_t n = 0; n < out.size(); ++n) {
        const std::uint64_t f = start_frame + n;
        while (i < lane.size() && lane[i].frame <= f) ++i;
        if (i == 0) {
            out[n] = lane.front().value;
        } else if (i == lane.size()) {
            out[n] = lane.back().value;
        } else {
            const AutomationPoint& p = lane[i - 1];
            const AutomationPoint& q = lane[i];
            if (q.frame <= p.frame) {
                out[n] = q.value;
                continue;
            }
            double t = double(f - p.frame) / double(q.frame - p.frame);
            switch (p.curve) {
                case AutomationCurve::Linear:
                    break;
                case AutomationCurve::Hold:
                    t = 0;
                    break;
                case AutomationCurve::Smooth:
                    t = (3 - 2 * t) * t * t;
                    break;
            }
            out[n] = p.value + (q.value - p.value) * float(t);
        }
    }
    return true;
}

}  // namespace audio
