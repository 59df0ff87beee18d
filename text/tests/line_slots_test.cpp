/*
 * Checks how lines find room inside frames: each query names a line number and gets back a frame,
 * a left and right edge and a baseline. Answers build up in the context, because a line's place
 * depends on the lines before it, so changed frames or settings call for a new context. The tests
 * cover plain rectangles, outlines, exclusions, baseline grids, forced breaks and full frames. The
 * polygon row spans that describe a shape at one height are compared with a brute-force winding
 * count.
 */
#include "text/line_slots.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace text {
namespace {

// Used as the bottom of a frame that grows with its text.
constexpr float infinite = std::numeric_limits<float>::infinity();

TextFrame rectangle(float left, float top, float right, float bottom) {
    TextFrame f;
    f.left = left;
    f.top = top;
    f.right = right;
    f.bottom = bottom;
    return f;
}

// The first point starts the path and the others draw lines. The edge from the last point back to
// the first isn't given: flattening supplies it, and the left side of the squares below depends on
// that.
std::vector<LineSegment> polygon(std::initializer_list<PathPoint> points) {
    Path path;
    for (PathPoint p : points)
        path.push_back(path.empty() ? PathElement::move_to(p) : PathElement::line_to(p));
    return flatten_to_segments(path);
}

// The frames are held as a span, so the caller's vector must outlive the context and must not be
// reallocated while it is in use.
SlotContext context(std::span<const TextFrame> frames, LineMetrics metrics) {
    SlotContext c;
    c.frames = frames;
    c.default_metrics = metrics;
    c.min_width = 1;
    return c;
}

TEST(LineSlots, RectangleGivesFullLinesOneLineHeightApart) {
    const std::vector<TextFrame> frames = {rectangle(10, 20, 110, 200)};
    SlotContext c = context(frames, {8, 2, 12});
    // The first baseline is the frame's top plus the ascent, 20 + 8 = 28, and later ones follow 12
    // apart.
    EXPECT_EQ(line_slot(c, 0), (LineSlot{1, 0, 10, 110, 28}));
    EXPECT_EQ(line_slot(c, 2), (LineSlot{1, 0, 10, 110, 52}));
    EXPECT_EQ(line_slot(c, 1), (LineSlot{1, 0, 10, 110, 40}));
    EXPECT_EQ(c.slots.size(), 3u);
    // Measured lines use their own metrics; space before counts only when continuing.
    SlotContext measured = context(frames, {8, 2, 12});
    measured.line_metrics = {{20, 5, 30}, {8, 2, 15}};
    measured.space_before = 100;
    // The first line uses its own ascent, 20 + 20 = 40. After that a line moves down by its own
    // height: 40 + 15 = 55, then 55 + 12 = 67 with the default metrics, as no third line was
    // measured. The space before of 100 has no effect at the top of a frame.
    EXPECT_EQ(line_slot(measured, 0).baseline, 40);
    EXPECT_EQ(line_slot(measured, 1).baseline, 55);
    EXPECT_EQ(line_slot(measured, 2).baseline, 67);
    SlotContext continuing = context(frames, {8, 2, 12});
    continuing.start = {1, 50, 0, 0};
    continuing.space_before = 6;
    // The start gives the previous baseline, 50, so the line stands at 50 + 6 + 12 = 68. The space
    // before is added once, so the next is 80.
    EXPECT_EQ(line_slot(continuing, 0).baseline, 68);
    EXPECT_EQ(line_slot(continuing, 1).baseline, 80);
}

TEST(LineSlots, CircleNarrowsToTheOverlapOfTheThreeRows) {
    Path circle = {PathElement::move_to({100, 0})};
    constexpr int sides = 64;
    for (int i = 1; i <= sides; ++i) {
        const double a = 2 * M_PI * i / sides;
        circle.push_back(PathElement::line_to({100 * std::cos(a), 100 * std::sin(a)}));
    }
    std::vector<TextFrame> frames = {rectangle(-100, -100, 100, 100)};
    frames[0].outline = flatten_to_segments(circle);
    const auto& outline = *frames[0].outline;
    SlotContext c = context(frames, {8, 2, 10});
    c.min_width = 20;
    // The top line moves down in steps of 2.5 until its band is 20 wide at its top row.
    const LineSlot first = line_slot(c, 0);
    ASSERT_TRUE(first.found);
    // At the very top the band would start at the circle's tip, where there is almost no width.
    // One step down its top row is at -97.5, where the circle is about 44 wide.
    EXPECT_EQ(first.baseline, -92 + 2.5f);
    std::size_t n = 0;
    float widest = 0;
    for (LineSlot slot = first; slot.found; slot = line_slot(c, ++n)) {
        if (n > 0) {
            EXPECT_EQ(slot.baseline, first.baseline + 10 * float(n));
        }
        const double top = slot.baseline - 8, bottom = slot.baseline + 2;
        double left = -1e9, right = 1e9;
        // The slot is the overlap of the shape at three rows of the band. The outer two lie 0.01
        // inside it, which keeps them off the exact edges of the band.
        for (const double y : {top + 0.01, (top + bottom) / 2, bottom - 0.01}) {
            const auto row = polygon_row_spans(outline, y);
            ASSERT_EQ(row.size(), 1u);
            left = std::max(left, row[0].start);
            right = std::min(right, row[0].end);
        }
        EXPECT_FLOAT_EQ(slot.left, float(left)) << n;
        EXPECT_FLOAT_EQ(slot.right, float(right)) << n;
        // The row farther from the centre is the narrowest.
        const double narrowest_row =
            std::abs(top + 0.01) > std::abs(bottom - 0.01) ? top + 0.01 : bottom - 0.01;
        EXPECT_FLOAT_EQ(slot.right, float(polygon_row_spans(outline, narrowest_row)[0].end)) << n;
        widest = std::max(widest, slot.right - slot.left);
    }
    // Baselines run from -89.5 to 90.5 in steps of 10, which makes 19 lines. A twentieth would
    // reach down to 102.5, below the frame's bottom at 100.
    EXPECT_EQ(n, 19u);
    EXPECT_GT(widest, 190);
    EXPECT_LT(first.right - first.left, 60);
}

TEST(LineSlots, ExclusionSplitTakesTheWiderSideAndTheRightOneOnATie) {
    const struct {
        const char* name;
        std::vector<LineSegment> exclusion;
        LineSlot slot;
    } cases[] = {
        {"centred", polygon({{40, 0}, {60, 0}, {60, 100}, {40, 100}}), {1, 0, 60, 100, 8}},
        {"left of centre", polygon({{30, 0}, {45, 0}, {45, 100}, {30, 100}}), {1, 0, 45, 100, 8}},
        {"right of centre", polygon({{60, 0}, {75, 0}, {75, 100}, {60, 100}}), {1, 0, 0, 60, 8}},
        // A slanted edge blocks as far as it reaches within the band.
        {"slanted", polygon({{0, 0}, {50, 0}, {30, 100}, {0, 100}}), {1, 0, 50, 100, 8}},
        {"below the line", polygon({{0, 20}, {100, 20}, {100, 40}, {0, 40}}), {1, 0, 0, 100, 8}},
    };
    for (const auto& c : cases) {
        std::vector<TextFrame> frames = {rectangle(0, 0, 100, 200)};
        frames[0].exclusions = {c.exclusion};
        SlotContext context_ = context(frames, {8, 2, 12});
        EXPECT_EQ(line_slot(context_, 0), c.slot) << c.name;
    }
}

TEST(LineSlots, BaselinesSnapToTheGrid) {
    const struct {
        float ascent;
        float baseline;
    } cases[] = {{23.5f, 34}, {22.0005f, 22}, {5, 10}, {0, 10}};
    // Grid lines stand at 10, 22, 34 and so on, and a baseline takes the first one not above it:
    // 23.5 goes to 34, and 5 goes to 10. An overshoot as small as 0.0005 is forgiven, so 22.0005
    // stays at 22.
    for (const auto& c : cases) {
        std::vector<TextFrame> frames = {rectangle(0, 0, 100, 200)};
        frames[0].baseline_grid = BaselineGrid{10, 12};
        SlotContext grid = context(frames, {c.ascent, 2, 15});
        grid.use_grid = 1;
        EXPECT_EQ(line_slot(grid, 0).baseline, c.baseline) << c.ascent;
        // The next line snaps again, past its own line height.
        EXPECT_EQ(line_slot(grid, 1).baseline, c.baseline + 24) << c.ascent;
        SlotContext off = context(frames, {c.ascent, 2, 15});
        EXPECT_EQ(line_slot(off, 0).baseline, c.ascent) << c.ascent;
    }
}

TEST(LineSlots, ForcedBreakStartsANewFrame) {
    const std::vector<TextFrame> frames = {rectangle(0, 0, 100, 200), rectangle(120, 0, 220, 200)};
    SlotContext c = context(frames, {8, 2, 12});
    c.forced_break = {1, 3};
    EXPECT_EQ(line_slot(c, 2), (LineSlot{1, 0, 0, 100, 32}));
    EXPECT_EQ(line_slot(c, 3), (LineSlot{1, 1, 120, 220, 8}));
    EXPECT_EQ(line_slot(c, 4), (LineSlot{1, 1, 120, 220, 20}));
    // Before line 0 of a paragraph that starts a frame, nothing moves.
    SlotContext top = context(frames, {8, 2, 12});
    top.forced_break = {1, 0};
    EXPECT_EQ(line_slot(top, 0).frame, 0u);
    SlotContext continuing = context(frames, {8, 2, 12});
    continuing.start = {1, 40, 0, 0};
    continuing.forced_break = {1, 0};
    EXPECT_EQ(line_slot(continuing, 0), (LineSlot{1, 1, 120, 220, 8}));
}

TEST(LineSlots, FullFramesPassTheLineOn) {
    // Too short for a line of 10: skipped.
    const std::vector<TextFrame> frames = {rectangle(0, 0, 100, 9.5f), rectangle(0, 50, 80, 80)};
    SlotContext c = context(frames, {8, 2, 12});
    EXPECT_EQ(line_slot(c, 0), (LineSlot{1, 1, 0, 80, 58}));
    EXPECT_EQ(line_slot(c, 1), (LineSlot{1, 1, 0, 80, 70}));
    // A third line would have its baseline at 82, below the frame's bottom at 80, and no frame is
    // left. The result is an empty slot.
    EXPECT_EQ(line_slot(c, 2), LineSlot{});
    EXPECT_EQ(line_slot(c, 7), LineSlot{});
    EXPECT_EQ(c.slots.size(), 3u);
}

TEST(LineSlots, GrowingFrameGivesUpAMillionBelowItsTop) {
    std::vector<TextFrame> frames = {rectangle(0, 0, 100, infinite)};
    // Exclusions wider than the frame everywhere but far down.
    frames[0].exclusions = {polygon({{-10, -10}, {110, -10}, {110, 2'000'000}, {-10, 2'000'000}})};
    SlotContext c = context(frames, {8, 2, 40'000});
    EXPECT_EQ(line_slot(c, 0), LineSlot{});
    // Where room opens within the search, the line finds it.
    frames[0].exclusions = {polygon({{-10, -10}, {110, -10}, {110, 500'000}, {-10, 500'000}})};
    // The first context has already stored its empty answer, so the changed exclusion needs a new
    // one.
    SlotContext open = context(frames, {8, 2, 40'000});
    const LineSlot found = line_slot(open, 0);
    EXPECT_TRUE(found.found);
    // Subtracting the ascent gives the top of the band, which must lie wholly below the exclusion.
    // The exact baseline isn't fixed here, as it depends on the search steps.
    EXPECT_GE(found.baseline - 8, 500'000);
    // Without exclusions a growing frame has room at every line.
    std::vector<TextFrame> plain = {rectangle(0, 0, 100, infinite)};
    SlotContext tall = context(plain, {8, 2, 12});
    EXPECT_EQ(line_slot(tall, 999), (LineSlot{1, 0, 0, 100, 8 + 999 * 12}));
}

TEST(LineSlots, NarrowRoomIsRefused) {
    std::vector<TextFrame> frames = {rectangle(0, 0, 100, 100), rectangle(0, 0, 300, 100)};
    SlotContext c = context(frames, {8, 2, 12});
    c.min_width = 150;
    // Frame 0 is 100 wide at every height, less than the 150 required, so the line goes on to
    // frame 1.
    EXPECT_EQ(line_slot(c, 0), (LineSlot{1, 1, 0, 300, 8}));
}

// Brute force: the winding number of (x, y) counted over every segment.
int winding_at(std::span<const LineSegment> polygon, double x, double y) {
    int winding = 0;
    for (const LineSegment& s : polygon) {
        // A segment covers its upper end but not its lower one, so a corner shared by two segments
        // is counted once. Horizontal segments match neither direction and are skipped, which also
        // keeps the division below from dividing by zero.
        const bool down = s.y0 <= y && y < s.y1, up = s.y1 <= y && y < s.y0;
        if (!down && !up) continue;
        const double cross_x = s.x0 + (s.x1 - s.x0) * (y - s.y0) / (s.y1 - s.y0);
        // Crossings to the left of the point count, +1 for a segment going down and -1 for one
        // going up. A total other than 0 means the point is inside.
        if (cross_x < x) winding += down ? 1 : -1;
    }
    return winding;
}

TEST(PolygonRowSpans, EqualBruteForceNonZeroWinding) {
    // The fixed seed repeats the same polygons on each run with the same library, so the round
    // printed on failure can be reproduced.
    std::mt19937 random(5);
    std::uniform_real_distribution<double> coordinate(0, 100);
    std::uniform_int_distribution<int> corners(3, 30);
    for (int round = 0; round < 200; ++round) {
        Path path;
        const int n = corners(random);
        for (int i = 0; i < n; ++i) {
            const PathPoint p{coordinate(random), coordinate(random)};
            path.push_back(i == 0 ? PathElement::move_to(p) : PathElement::line_to(p));
        }
        const auto segments = flatten_to_segments(path);
        for (double y = 0.5; y < 100; y += 7.3) {
            const auto spans = polygon_row_spans(segments, y);
            // Spans must come in order with a real gap between them; two that merely touch would
            // have to be joined into one.
            for (std::size_t i = 1; i < spans.size(); ++i)
                ASSERT_LT(spans[i - 1].end, spans[i].start);
            for (double x = -1; x <= 101; x += 0.37) {
                bool in_span = false, near_edge = false;
                for (const Interval& s : spans) {
                    in_span = in_span || (s.start < x && x < s.end);
                    near_edge =
                        near_edge || std::abs(x - s.start) < 1e-6 || std::abs(x - s.end) < 1e-6;
                }
                // Within a millionth of an edge, rounding decides which side a point is on, so
                // those points are left out.
                if (!near_edge) {
                    EXPECT_EQ(in_span, winding_at(segments, x, y) != 0)
                        << round << " " << x << " " << y;
                }
            }
        }
    }
}

TEST(PolygonRowSpans, CountsOnlyRowsInsideASegmentsHalfOpenRange) {
    const auto square = polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    // Row 0 belongs to the square and row 10 doesn't, so shapes stacked edge to edge don't share a
    // row.
    EXPECT_EQ(polygon_row_spans(square, 0), (std::vector<Interval>{{0, 10}}));
    EXPECT_TRUE(polygon_row_spans(square, 10).empty());
    EXPECT_TRUE(polygon_row_spans(square, -1).empty());
    // Two overlapping squares of one winding make one span; of opposite windings a hole.
    auto both = square;
    for (const auto& s : polygon({{5, 0}, {15, 0}, {15, 10}, {5, 10}})) both.push_back(s);
    // The winding goes 1, 2, 1 across 0 to 15. It doesn't drop to 0 at 5 or 10, so no edges appear
    // there.
    EXPECT_EQ(polygon_row_spans(both, 5), (std::vector<Interval>{{0, 15}}));
    auto holed = polygon({{0, 0}, {30, 0}, {30, 10}, {0, 10}});
    // These corners run the other way round, so between 10 and 20 the winding is 1 - 1 = 0 and the
    // row splits in two.
    for (const auto& s : polygon({{10, 0}, {10, 10}, {20, 10}, {20, 0}})) holed.push_back(s);
    EXPECT_EQ(polygon_row_spans(holed, 5), (std::vector<Interval>{{0, 10}, {20, 30}}));
}

}  // namespace
}  // namespace text
