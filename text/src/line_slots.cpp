/*
 * Finds where each line of a paragraph can go: a frame, a baseline and a horizontal stretch wide
 * enough for it. line_slot fills the context's slots and placements in line order and keeps them,
 * and next_slot works out one new entry by continuing from the placement before it. For each
 * baseline it tries, widest_room narrows the frame's width by the outline and the exclusions, both
 * of which rest on polygon_row_spans. Kept slots are not recomputed when the metrics change, so a
 * caller that changes them has to clear slots and placements together.
 */
#include "text/line_slots.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace text {
namespace {

struct Crossing {
    double x = 0;
    int winding = 0;
};

// The total order of 64-bit floats as an integer order.
std::int64_t order_key(double x) {
    const auto bits = std::bit_cast<std::int64_t>(x);
    // Negative floats grow in magnitude as their bits grow, so the bits below the sign are flipped
    // to reverse them. -0.0 becomes -1 and sorts just before +0.0 at 0, and even a NaN gets a
    // fixed place, which keeps the comparison valid for sorting.
    return bits < 0 ? bits ^ std::numeric_limits<std::int64_t>::max() : bits;
}

// Both branches are stable, so crossings at the same x keep the polygon's segment order whatever
// their number.
void sort_crossings(std::vector<Crossing>& crossings) {
    const auto before = [](const Crossing& a, const Crossing& b) {
        return order_key(a.x) < order_key(b.x);
    };
    if (crossings.size() > 20) {
        std::stable_sort(crossings.begin(), crossings.end(), before);
        return;
    }
    for (std::size_t i = 1; i < crossings.size(); ++i) {
        const Crossing moving = crossings[i];
        std::size_t j = i;
        for (; j > 0 && before(moving, crossings[j - 1]); --j) crossings[j] = crossings[j - 1];
        crossings[j] = moving;
    }
}

// Every non-empty overlap of an interval of `a` with one of `b`.
std::vector<Interval> intersect(const std::vector<Interval>& a, const std::vector<Interval>& b) {
    std::vector<Interval> out;
    for (const Interval& x : a) {
        for (const Interval& y : b) {
            const double start = std::max(x.start, y.start), end = std::min(x.end, y.end);
            // Intervals that only touch, such as [0, 5] and [5, 9], give start == end and are
            // dropped.
            if (start < end) out.push_back({start, end});
        }
    }
    return out;
}

// The extent an exclusion blocks in the band [top, bottom], empty when lo >= hi.
Interval blocked_extent(std::span<const LineSegment> polygon, double top, double bottom) {
    // Starting inverted means that a polygon which misses the band returns lo > hi, which
    // widest_room takes as blocking nothing.
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    const auto take = [&](double x) {
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    };
    for (const LineSegment& s : polygon) {
        const double low = std::min(s.y0, s.y1), high = std::max(s.y0, s.y1);
        if (low > bottom || high < top) continue;
        // A nearly level segment would make x_at divide by almost zero, so both of its ends are
        // taken instead.
        if (std::abs(s.y1 - s.y0) < 1e-9) {
            take(s.x0);
            take(s.x1);
            continue;
        }
        const auto x_at = [&](double y) {
            return s.x0 + (s.x1 - s.x0) * (y - s.y0) / (s.y1 - s.y0);
        };
        // x is linear along the segment, so its extremes lie at the ends of the part inside the
        // band. A segment from (0, 0) to (10, 10) in the band [2, 4] contributes 2 and 4.
        take(x_at(std::max(top, low)));
        take(x_at(std::min(bottom, high)));
    }
    for (const double y : {top + 0.01, (top + bottom) / 2, bottom - 0.01}) {
        for (const Interval& span : polygon_row_spans(polygon, y)) {
            take(span.start);
            take(span.end);
        }
    }
    return {lo, hi};
}

// Cutting [30, 40] out of [0, 100] leaves [0, 30] and [40, 100]. An interval wholly covered leaves
// nothing, and one that is merely touched stays whole.
std::vector<Interval> cut(const std::vector<Interval>& intervals, Interval blocked) {
    std::vector<Interval> out;
    for (const Interval& i : intervals) {
        if (i.start < blocked.end && blocked.start < i.end) {
            if (blocked.start > i.start) out.push_back({i.start, blocked.start});
            if (i.end > blocked.end) out.push_back({blocked.end, i.end});
        } else {
            out.push_back(i);
        }
    }
    return out;
}

constexpr int most_positions = 20'000;
constexpr float growing_search_depth = 1'000'000;

// The room of one band in a frame: the widest interval, the later one of equal widths.
std::optional<Interval> widest_room(const TextFrame& frame, float top, float bottom) {
    std::vector<Interval> intervals = {{frame.left, frame.right}};
    if (frame.outline) {
        // Room has to lie inside the outline at all three heights. The outer two sit 0.01 inside
        // the band, so an outline edge exactly on the band's border does not decide the result.
        for (const double y :
             {double(top) + 0.01, (double(top) + bottom) / 2, double(bottom) - 0.01})
            intervals = intersect(intervals, polygon_row_spans(*frame.outline, y));
    }
    for (const auto& exclusion : frame.exclusions) {
        const Interval blocked = blocked_extent(exclusion, top, bottom);
        if (blocked.end > blocked.start) intervals = cut(intervals, blocked);
    }
    std::optional<Interval> widest;
    for (const Interval& i : intervals) {
        if (!widest || i.end - i.start >= widest->end - widest->start) widest = i;
    }
    return widest;
}

LineSlot next_slot(const SlotContext& c, std::size_t i) {
    // Without earlier lines, the paragraph's start position plays the part of the previous line.
    LinePlacement previous =
        c.placements.empty()
            ? LinePlacement{c.start.continuing, c.start.last_baseline, c.start.frame}
            : c.placements.back();
    bool continuing = previous.continuing != 0;
    std::uint64_t frame = previous.frame;
    if (c.forced_break.forced && c.forced_break.line == i) {
        // A line that is not continuing already begins at the top of its frame, so the break moves
        // on only from a frame in use.
        if (continuing) ++frame;
        continuing = false;
    }
    const LineMetrics m = i < c.line_metrics.size() ? c.line_metrics[i] : c.default_metrics;
    const float base_step = std::max(m.line_height * 0.25f, 1.0f);
    for (; frame < c.frames.size(); ++frame, continuing = false) {
        const TextFrame& f = c.frames[frame];
        // Room never reaches beyond the frame's edges.
        if (!(f.right - f.left >= c.min_width)) continue;
        float step = base_step;
        float y = continuing ? previous.baseline + m.line_height + (i == 0 ? c.space_before : 0)
                             : f.top + m.ascent;
        if (c.use_grid && f.baseline_grid && std::isfinite(f.baseline_grid->offset) &&
            std::isfinite(f.baseline_grid->increment) && f.baseline_grid->increment >= 1) {
            const float offset = f.baseline_grid->offset, increment = f.baseline_grid->increment;
            // Rounds up to the next grid line, never above the first one: with offset 0 and
            // increment 12, y = 25 becomes 36. The 0.001 keeps a baseline that rounding pushed
            // just past a line, such as 24.005, on 24.
            y = std::max(std::ceil((y - offset) / increment - 0.001f), 0.0f) * increment + offset;
            step = increment;
        }
        for (int position = 0; position < most_positions; ++position, y += step) {
            const float bottom = y + m.descent;
            // At very large y a step can vanish in float rounding, and the loop would then test
            // the same place again and again.
            if (!std::isfinite(bottom) || y + step == y || bottom > f.bottom + 0.01f) break;
            const float top = y - m.ascent;
            const auto room = widest_room(f, top, bottom);
            if (room && float(room->end - room->start) >= c.min_width)
                return {1, frame, float(room->start), float(room->end), y};
            // A frame without a bottom never runs out, so the search gives up here altogether and
            // does not try later frames.
            if (std::isinf(f.bottom) && y > f.top + growing_search_depth) return {};
        }
    }
    return {};
}

}  // namespace

std::vector<Interval> polygon_row_spans(std::span<const LineSegment> polygon, double y) {
    std::vector<Crossing> crossings;
    for (const LineSegment& s : polygon) {
        int winding = 0;
        // The half-open test counts a vertex shared by two rising segments once and ignores level
        // segments. A square from y = 0 to 10 therefore has a span at 0 but none at 10.
        if (s.y0 <= y && y < s.y1) {
            winding = 1;
        } else if (s.y1 <= y && y < s.y0) {
            winding = -1;
        } else {
            continue;
        }
        crossings.push_back({s.x0 + (s.x1 - s.x0) * (y - s.y0) / (s.y1 - s.y0), winding});
    }
    sort_crossings(crossings);
    std::vector<Interval> spans;
    int sum = 0;
    double start = 0;
    for (const Crossing& crossing : crossings) {
        const int before = sum;
        sum += crossing.winding;
        // A span runs from where the winding sum leaves zero to where it returns. Windings 1, 1,
        // -1, -1 at x = 0, 2, 5, 9 give the single span [0, 9].
        if (before == 0 && sum != 0) start = crossing.x;
        if (before != 0 && sum == 0) spans.push_back({start, crossing.x});
    }
    return spans;
}

LineSlot line_slot(SlotContext& context, std::size_t n) {
    while (context.slots.size() <= n) {
        // Once a line has found no slot, later lines find none either, and the search is not
        // repeated.
        if (!context.slots.empty() && !context.slots.back().found) return {};
        const LineSlot slot = next_slot(context, context.slots.size());
        context.slots.push_back(slot);
        // Pushed even for a failed slot, so that slots and placements stay equal in length.
        context.placements.push_back({std::uint32_t{1}, slot.baseline, slot.frame});
        if (!slot.found) return slot;
    }
    return context.slots[n];
}

}  // namespace text
