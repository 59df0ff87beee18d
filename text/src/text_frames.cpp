/*
 * Turns a text area into column frames of equal width, ordered left to right. Bounds come from the
 * rectangle's corners or the path's bounding box, shrink by the inset, are checked, and are then
 * divided by the column count and gap. The flattened outline and exclusions are computed once and
 * copied into each frame. Unusable geometry gives an empty list.
 */
#include "text/text_frames.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "text/path_bounds.hpp"

namespace text {
namespace {

// A NaN fails this comparison, so callers reject NaN and oversized coordinates with one test.
bool within(double v) {
    return std::abs(v) <= largest_area_coordinate;
}

bool box_within(const PathBox& box) {
    return within(box.x0) && within(box.y0) && within(box.x1) && within(box.y1);
}

// The lower and upper of two coordinates, a NaN one taking the other's value.
std::pair<double, double> ordered(double a, double b) {
    // Two NaNs stay NaN and are refused by the later range check.
    if (std::isnan(a)) a = b;
    if (std::isnan(b)) b = a;
    return {std::min(a, b), std::max(a, b)};
}

std::vector<std::vector<LineSegment>> exclusion_segments(const TextArea& area) {
    std::vector<std::vector<LineSegment>> out;
    for (const Path& path : area.exclusions) {
        const auto box = path_bounds(path);
        if (box && !box_within(*box)) continue;
        std::vector<LineSegment> segments = flatten_to_segments(path);
        if (segments.empty()) break;
        out.push_back(std::move(segments));
    }
    return out;
}

}  // namespace

std::vector<TextFrame> area_frames(const TextArea& area) {
    PathBox box;
    std::optional<std::vector<LineSegment>> outline;
    const bool rectangle = std::holds_alternative<AreaRectangle>(area.shape);
    if (rectangle) {
        const auto& r = std::get<AreaRectangle>(area.shape);
        box = {r.x0, r.y0, r.x1, r.y1};
    } else {
        const auto bounds = path_bounds(std::get<Path>(area.shape));
        if (!bounds || !box_within(*bounds)) return {};
        box = *bounds;
        outline = flatten_to_segments(std::get<Path>(area.shape));
    }
    if (std::isnan(area.inset) || std::isnan(area.column_gap)) return {};
    // Negative insets and gaps become 0; NaN was refused above because clamp would pass it
    // through.
    const double inset = std::clamp<double>(area.inset, 0, largest_area_coordinate);
    const double gap = std::clamp<double>(area.column_gap, 0, largest_area_coordinate);
    const auto [x_low, x_high] = ordered(box.x0, box.x1);
    const auto [y_low, y_high] = ordered(box.y0, box.y1);
    const double left = x_low + inset, right = x_high - inset;
    const double top = y_low + inset, bottom = y_high - inset;
    if (!within(left) || !within(right) || !within(top) || !within(bottom)) return {};
    // A growing area may start with no height, but it still needs a positive width.
    if (!(right - left > 0) || !(bottom > top || area.grow)) return {};

    const auto exclusions = exclusion_segments(area);
    const std::size_t columns = std::max<std::size_t>(area.columns, 1);
    // With 300 units, 3 columns and a gap of 12, each is (300 - 24) / 3 = 92 wide, starting at 0,
    // 104 and 208. When gaps use up the room, columns stay 1 wide and may pass the right edge.
    const double width =
        std::max((right - left - double(columns - 1) * gap) / double(columns), 1.0);
    std::vector<TextFrame> frames;
    frames.reserve(columns);
    for (std::size_t j = 0; j < columns; ++j) {
        const double start = left + double(j) * (width + gap);
        const float column_right = float(start + width);
        if (!std::isfinite(column_right)) break;
        TextFrame frame;
        frame.exclusions = exclusions;
        frame.outline = outline;
        frame.area_index = 0;
        frame.column_index = j;
        frame.baseline_grid = area.baseline_grid;
        frame.left = float(start);
        frame.right = column_right;
        frame.top = float(top);
        // Only rectangles grow without end; align_vertically skips frames whose bottom is
        // infinite.
        frame.bottom =
            area.grow && rectangle ? std::numeric_limits<float>::infinity() : float(bottom);
        frames.push_back(std::move(frame));
    }
    return frames;
}

}  // namespace text
