#include "shapes/gradient_stops.hpp"

#include <algorithm>
#include <cmath>
#include <compare>

namespace shapes {

std::vector<RasterStop> expand_gradient_stops(std::span<const GradientStop> stops, float opacity) {
    std::vector<GradientStop> sorted(stops.begin(), stops.end());
    for (GradientStop& s : sorted)
        s.offset = std::isnan(s.offset) ? 0 : std::clamp(s.offset, 0.0f, 1.0f);
    std::ranges::stable_sort(sorted, [](const GradientStop& a, const GradientStop& b) {
        return std::strong_order(a.offset, b.offset) < 0;
    });
    std::vector<RasterStop> out;
    for (std::size_t k = 0; k < sorted.size(); ++k) {
        out.push_back({sorted[k].offset, sorted[k].colour});
        if (k + 1 == sorted.size() || !(std::abs(sorted[k].midpoint - 0.5f) > 0.001f)) continue;
        const GradientStop &a = sorted[k], &b = sorted[k + 1];
        Rgba mean;
        for (int i = 0; i < 4; ++i) mean[i] = (a.colour[i] + b.colour[i]) / 2;
        out.push_back(
            {a.offset + (b.offset - a.offset) * std::clamp(a.midpoint, 0.05f, 0.95f), mean});
    }
    if (out.empty()) out.push_back({0, {0, 0, 0, 1}});
    for (RasterStop& s : out) s.colour[3] = std::clamp(s.colour[3] * opacity, 0.0f, 1.0f);
    return out;
}

}  // namespace shapes
