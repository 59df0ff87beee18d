#include "raster_pieces.hpp"

#include <algorithm>
#include <cstdint>

namespace platform::ui {

namespace {

// What setting up one primitive costs the raster engine, in pixels filled.
constexpr double primitive_setup_pixels = 2000;

}  // namespace

std::vector<int> piece_columns(const QRegion& area, const std::vector<PrimitiveMark>& marks, int pieces) {
    const QRect around = area.boundingRect();
    if (around.isEmpty()) return {};
    const int left = around.left(), width = around.width();
    std::vector<int> edges{left};
    if (pieces > 1) {
        // Per column: its pixels of the area, and a share of the set-up of each primitive that
        // meets the area, spread over the columns it spans (as changes of that rate).
        std::vector<double> cost(std::size_t(width) + 1, 0);
        std::vector<double> setup(std::size_t(width) + 1, 0);
        for (const QRect& r : area) {
            setup[std::size_t(r.left() - left)] += r.height();
            setup[std::size_t(r.right() + 1 - left)] -= r.height();
        }
        // The primitives that round at cuts which a cut before each column would run through.
        std::vector<int> across(std::size_t(width) + 1, 0);
        for (const PrimitiveMark& m : marks) {
            if (m.device.isEmpty() || !area.intersects(m.device)) continue;
            const int first = std::clamp(m.device.left() - left, 0, width);
            const int last = std::clamp(m.device.right() + 1 - left, 0, width);
            if (first < last) {
                const double share = primitive_setup_pixels / (last - first);
                setup[std::size_t(first)] += share;
                setup[std::size_t(last)] -= share;
            }
            if (m.rounds_at_cuts && first + 1 < last) {
                ++across[std::size_t(first) + 1];
                --across[std::size_t(last)];
            }
        }
        // cost[c]: the cost of the columns before c.
        double rate = 0;
        for (std::size_t c = 1; c < cost.size(); ++c) {
            rate += setup[c - 1];
            cost[c] = cost[c - 1] + rate;
        }
        for (std::size_t c = 1; c < across.size(); ++c) across[c] += across[c - 1];
        const auto cuttable = [&](int c) {
            return c > edges.back() - left && c < width && across[std::size_t(c)] == 0;
        };
        const int reach = width / pieces / 2;
        for (int k = 1; k < pieces; ++k) {
            // The first column with the strip's share of the cost before it.
            const auto ideal = int(std::lower_bound(cost.begin(), cost.end(), cost.back() * k / pieces) -
                                   cost.begin());
            for (int d = 0; d <= reach; ++d) {
                if (cuttable(ideal - d) || cuttable(ideal + d)) {
                    edges.push_back(left + (cuttable(ideal - d) ? ideal - d : ideal + d));
                    break;
                }
            }
        }
    }
    edges.push_back(left + width);
    return edges;
}

}  // namespace platform::ui
