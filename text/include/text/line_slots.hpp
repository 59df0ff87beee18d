#pragma once
// Line slots: for line n of the paragraph being laid out, the frame it goes in, its baseline
// and its left and right edges, from the frames' outlines, exclusions and baseline grids and
// the vertical metrics of the lines before it. A slot context lives for one attempt at a
// paragraph and remembers the slots it has found, which are computed once, in order.

#include <cstdint>
#include <span>
#include <vector>

#include "text/layout_records.hpp"
#include "text/path_flattening.hpp"

namespace text {

// How far a line reaches above and below its baseline, and how far its baseline lies below
// the one before.
struct LineMetrics {
    float ascent = 0;
    float descent = 0;
    float line_height = 0;
    friend bool operator==(const LineMetrics&, const LineMetrics&) = default;
};

struct LineSlot {
    std::uint64_t found = 0;  // 0: no room for the line
    std::uint64_t frame = 0;
    float left = 0;
    float right = 0;
    float baseline = 0;
    friend bool operator==(const LineSlot&, const LineSlot&) = default;
};

// Where a line was put.
struct LinePlacement {
    std::uint32_t continuing = 0;  // 1 when a line stands in the frame before the next one
    float baseline = 0;
    std::uint64_t frame = 0;
    friend bool operator==(const LinePlacement&, const LinePlacement&) = default;
};

// The paragraph's state in a flow: begin a new frame before line `line` when `forced` is set.
struct ForcedBreak {
    std::uint64_t forced = 0;
    std::uint64_t line = 0;
};

struct SlotContext {
    ForcedBreak forced_break;
    std::vector<LineMetrics> line_metrics;  // of lines 0, 1, ...
    LineMetrics default_metrics;            // for the lines beyond them
    std::vector<LineSlot> slots;            // found so far, of lines 0, 1, ...
    std::vector<LinePlacement> placements;  // likewise
    TextPosition start;                     // where the paragraph begins; its pending space unread
    std::span<const TextFrame> frames;
    float space_before = 0;  // added before line 0 when it continues a frame
    float min_width = 0;     // the narrowest slot taken
    std::uint8_t use_grid = 0;
};

// The slot of line n: the remembered one, or those of the lines up to n computed in order.
// A line that finds no room ends the search: it and every later line get a slot not found.
// The search in a frame moves down by a quarter of the line height (at least 1, or the grid's
// increment) at most 20,000 times, and gives up 1,000,000 below the top of a growing frame.
LineSlot line_slot(SlotContext& context, std::size_t n);

struct Interval {
    double start = 0;
    double end = 0;
    friend bool operator==(const Interval&, const Interval&) = default;
};

// Where the row y lies inside the polygon by the non-zero rule, as intervals sorted by x. A
// segment counts for y0 <= y < y1 going down and y1 <= y < y0 going up; level ones never.
std::vector<Interval> polygon_row_spans(std::span<const LineSegment> polygon, double y);

}  // namespace text
