/*
 * Checks block layout from the outside and, in places, its single stages. The stages covered are
 * the bounds of paths, the frames cut from an area, the clamping of input, and the breaking and
 * measuring of lines. Most tests go through the helper that calls layout_text_block with default
 * settings, then compare line positions, columns, overflow and the count of restarts. Exact
 * numbers rest on 20-unit DejaVu Sans lines being 24 apart, from which the area heights are
 * derived.
 */
#include "text/text_layout.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "layout_fixtures.hpp"
#include "text/line_items.hpp"
#include "text/line_metrics.hpp"
#include "text/path_bounds.hpp"
#include "text/text_frames.hpp"

namespace text {
namespace {

using test::circle;
using test::paragraph_of;
using test::rectangle_area;
using test::system_context;

// Compares unequal even to itself, so results that may hold it are tested with isnan.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// The last word with its full stop is 5 bytes long; the circle test below counts back from the end
// by that number to style it.
const std::string words =
    "Frames hold the lines of every paragraph in their columns and the flow moves on from "
    "one frame to the next when a column is full of text.";

TextLayout lay_out(std::vector<TextParagraph> paragraphs, const TextArea& area,
                   TextPosition start = {}) {
    return layout_text_block(paragraphs, area, system_context(), {}, start);
}

// An x or y that is not a number must show up in the box, as the last check asks, so that a caller
// can notice it. A path without elements gives no box at all rather than an empty one.
TEST(PathBounds, CurvesCountTheirExtremaNotTheirControls) {
    const auto box = path_bounds(circle(10, 20, 5));
    ASSERT_TRUE(box);
    EXPECT_NEAR(box->x0, 5, 1e-9);
    EXPECT_NEAR(box->x1, 15, 1e-9);
    EXPECT_NEAR(box->y0, 15, 1e-9);
    EXPECT_NEAR(box->y1, 25, 1e-9);
    // A quadratic arch reaches half way to its control point.
    const Path arch = {PathElement::move_to({0, 0}), PathElement::quad_to({5, -10}, {10, 0})};
    EXPECT_EQ(path_bounds(arch), (PathBox{0, -5, 10, 0}));
    // A line from the starting pen counts the pen.
    EXPECT_EQ(path_bounds(Path{PathElement::line_to({4, 3})}), (PathBox{0, 0, 4, 3}));
    EXPECT_FALSE(path_bounds(Path{}));
    EXPECT_TRUE(std::isnan(
        path_bounds(Path{PathElement::move_to({0, 0}), PathElement::quad_to({nan, 1}, {2, 2})})
            ->x0));
}

TEST(TextFrames, AreaGivesOneFramePerColumn) {
    struct Case {
        const char* name;
        TextArea area;
        std::vector<std::pair<float, float>> columns;  // left and right
    };
    TextArea swapped = rectangle_area(300, 100, 3, 12);
    // The corners are given in the wrong order, and must yield the same columns as the ordered
    // rectangle.
    swapped.shape = AreaRectangle{300, 100, 0, 0};
    TextArea inset = rectangle_area(300, 100);
    // 150 taken off both sides of a width of 300 leaves nothing.
    inset.inset = 150;
    TextArea far = rectangle_area(300, 100);
    far.shape = AreaRectangle{0, 0, 2e8, 100};
    TextArea flat = rectangle_area(300, 0);
    TextArea growing = flat;
    // An area that may grow has no lower edge, so a height of zero still gives a frame, with an
    // infinite bottom.
    growing.grow = 1;
    TextArea no_gap = rectangle_area(300, 100);
    no_gap.column_gap = nan;
    TextArea no_inset = rectangle_area(300, 100);
    no_inset.inset = nan;
    TextArea far_path;
    far_path.shape = circle(0, 0, 2e8);
    TextArea nan_corner = rectangle_area(300, 100);
    // The missing x takes the value of the other corner, 300, so the rectangle runs from 300 to
    // 300 and has no width.
    nan_corner.shape = AreaRectangle{std::nan(""), 0, 300, 100};
    // Three columns share what the two gaps leave: (300 - 2 * 12) / 3 = 92. Each column starts 92
    // + 12 = 104 after the one before, at 0, 104 and 208.
    const Case cases[] = {
        {"three columns", rectangle_area(300, 100, 3, 12), {{0, 92}, {104, 196}, {208, 300}}},
        {"swapped corners", swapped, {{0, 92}, {104, 196}, {208, 300}}},
        {"inset of half the width", inset, {}},
        {"corner at 2e8", far, {}},
        {"zero height", flat, {}},
        {"zero height, growing", growing, {{0, 300}}},
        {"gap not a number", no_gap, {}},
        {"inset not a number", no_inset, {}},
        {"path beyond 1e8", far_path, {}},
        {"NaN corner takes the other's value", nan_corner, {}},
    };
    for (const Case& c : cases) {
        const auto frames = area_frames(c.area);
        ASSERT_EQ(frames.size(), c.columns.size()) << c.name;
        for (std::size_t j = 0; j < frames.size(); ++j) {
            EXPECT_NEAR(frames[j].left, c.columns[j].first, 1e-4) << c.name;
            EXPECT_NEAR(frames[j].right, c.columns[j].second, 1e-4) << c.name;
            EXPECT_EQ(frames[j].column_index, j);
        }
    }
    EXPECT_TRUE(std::isinf(area_frames(growing)[0].bottom));
    const auto three = area_frames(rectangle_area(300, 100, 3, 12));
    EXPECT_EQ(three[1].top, 0);
    EXPECT_EQ(three[1].bottom, 100);

    TextArea round;
    // A frame made from a path spans the path's bounds, here 0 to 200, and also carries the
    // outline, since the room for a line depends on its height in the circle.
    round.shape = circle(100, 100, 100);
    // An exclusion that flattens to nothing ends the list, so the circle after it is dropped as
    // well.
    round.exclusions = {circle(100, 100, 20), Path{PathElement::move_to({5, 5})},
                        circle(50, 50, 10)};
    const auto frames = area_frames(round);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_NEAR(frames[0].left, 0, 1e-4);
    EXPECT_NEAR(frames[0].bottom, 200, 1e-4);
    ASSERT_TRUE(frames[0].outline);
    EXPECT_FALSE(frames[0].outline->empty());
    // The second exclusion flattens to nothing: only the first is used.
    EXPECT_EQ(frames[0].exclusions.size(), 1u);
}

// A size that is not a number becomes 12, while zero is raised to the smallest size, 0.1. Bad
// values are replaced or dropped one by one, and the rest of the paragraph is still laid out.
TEST(TextLayout, EntryClampsWhatItReads) {
    TextParagraph size_nan = paragraph_of("ab", "DejaVu Sans", nan);
    TextParagraph size_zero = paragraph_of("ab", "DejaVu Sans", 0);
    const TextLayout sizes = lay_out({size_nan, size_zero}, rectangle_area(300, 1000));
    ASSERT_EQ(sizes.lines.size(), 2u);
    EXPECT_EQ(sizes.lines[0].glyph_runs[0].size, 12);
    EXPECT_EQ(sizes.lines[1].glyph_runs[0].size, 0.1f);

    // A line spacing of 500 is used as 100, which measuring limits to 10 sizes.
    TextParagraph spaced = paragraph_of("ab\ncd", "DejaVu Sans", 2);
    spaced.line_spacing = 500;
    EXPECT_EQ(sanitized_paragraph(spaced).line_spacing, 100);
    const TextLayout tall = lay_out({spaced}, rectangle_area(300, 1000));
    ASSERT_EQ(tall.lines.size(), 2u);
    // Ten times the size of 2 gives 20; without the second limit the lines would be 200 apart.
    EXPECT_NEAR(tall.lines[1].baseline - tall.lines[0].baseline, 20, 1e-3);

    TextParagraph varied = paragraph_of("ab", "DejaVu Sans", 12);
    // The axis whose value is not a number is removed, and the valid one next to it stays.
    varied.runs[0].style.variations = {{HB_TAG('w', 'g', 'h', 't'), 700},
                                       {HB_TAG('w', 'd', 't', 'h'), nan}};
    EXPECT_EQ(sanitized_paragraph(varied).runs[0].style.variations,
              (std::vector<FontVariation>{{HB_TAG('w', 'g', 'h', 't'), 700}}));
    // Alignment codes above 6 are read as left.
    TextParagraph odd = paragraph_of(words, "DejaVu Sans", 12, 9);
    EXPECT_EQ(sanitized_paragraph(odd).alignment, 4);
}

// With nothing to place, the end has to equal the start in every field, so that a flow can go on
// from it unchanged. The area still gets its usage entry, with no lines in it.
TEST(TextLayout, EmptyParagraphListGivesAnEmptyLayout) {
    const TextPosition start{1, 40, 0, 5};
    const TextLayout layout = lay_out({}, rectangle_area(300, 100), start);
    EXPECT_TRUE(layout.lines.empty());
    EXPECT_FALSE(layout.overflow);
    EXPECT_EQ(layout.area_usage, (std::vector<AreaUsage>{{0, 0, 0}}));
    EXPECT_EQ(layout.end, start);
    EXPECT_TRUE(layout.paragraph_starts.empty());
}

// The baseline distance of 20-unit DejaVu Sans lines and the height that holds `lines` of them.
constexpr float line_height = 24;
float rows(std::size_t lines) {
    return float(lines) * line_height;
}

// A rule is enforced by laying lines out again from an earlier point, which the restarts count.
// The tests check the count as well as the columns, to tell a rule that did nothing from one that
// moved lines.
TEST(TextLayout, KeepRules) {
    const TextParagraph body = paragraph_of(words, "DejaVu Sans", 20);
    // A heading that keeps two lines of the next paragraph with it moves to the next column.
    TextParagraph filler = paragraph_of("one\ntwo\nthree", "DejaVu Sans", 20);
    TextParagraph heading = paragraph_of("Heading", "DejaVu Sans", 20);
    heading.keep_with_next = 2;
    // Five rows fit in a column. The filler takes three and the heading one, which leaves a single
    // row for the body where two are asked for, so the heading moves too. The three starts show
    // that the restart leaves no second entry behind.
    const TextLayout kept = lay_out({filler, heading, body}, rectangle_area(412, rows(5), 2, 12));
    ASSERT_GE(kept.lines.size(), 6u);
    EXPECT_EQ(kept.lines[3].paragraph, 1u);
    EXPECT_EQ(kept.lines[3].column, 1u);
    EXPECT_EQ(kept.lines[4].column, 1u);
    EXPECT_EQ(kept.restarts, 1u);
    EXPECT_EQ(kept.paragraph_starts.size(), 3u);
    // Without the rule it stays at the foot of the first column.
    heading.keep_with_next = 0;
    const TextLayout split = lay_out({filler, heading, body}, rectangle_area(412, rows(5), 2, 12));
    EXPECT_EQ(split.lines[3].column, 0u);
    EXPECT_EQ(split.restarts, 0u);

    // Restarts stay within 2 n + 8, however the rules fight.
    std::vector<TextParagraph> fighting;
    // Every paragraph wants to stay whole and to stay with the next, which columns of three rows
    // can't grant. With 12 paragraphs the bound is 2 * 12 + 8 = 32 restarts; without one the
    // layout might never finish.
    for (int i = 0; i < 12; ++i) {
        TextParagraph p = paragraph_of(words, "DejaVu Sans", 20);
        p.keep_with_next = 255;
        p.keep_all_lines = 1;
        fighting.push_back(p);
    }
    const TextLayout bounded = lay_out(fighting, rectangle_area(1000, rows(3), 8, 10));
    EXPECT_LE(bounded.restarts, 2 * fighting.size() + 8);
    EXPECT_GT(bounded.restarts, 0u);

    // keep_all_lines at the top of a frame does not move the paragraph.
    TextParagraph whole = body;
    whole.keep_all_lines = 1;
    // The paragraph is longer than the three rows of a column. It already starts at the top, so
    // moving it would gain no room, and the next column would raise the same problem again.
    const TextLayout top = lay_out({whole}, rectangle_area(620, rows(3), 3, 10));
    ASSERT_GT(top.lines.size(), 3u);
    EXPECT_EQ(top.lines[0].column, 0u);
    EXPECT_EQ(top.lines[3].column, 1u);
    EXPECT_EQ(top.restarts, 0u);

    // min_lines_after_break 2: a second line alone in the next column stays (two lines in all);
    // the last of three lines alone there takes the second with it.
    TextParagraph two = paragraph_of("first\nsecond", "DejaVu Sans", 20);
    two.min_lines_after_break = 2;
    // The 4 units added to the height are less than a line, so one row still fits in each column.
    // Moving the first line as well would only leave the first column empty.
    const TextLayout pair = lay_out({two}, rectangle_area(412, rows(1) + 4, 2, 12));
    ASSERT_EQ(pair.lines.size(), 2u);
    EXPECT_EQ(pair.lines[1].column, 1u);
    EXPECT_EQ(pair.restarts, 0u);
    TextParagraph three = paragraph_of("first\nsecond\nthird", "DejaVu Sans", 20);
    three.min_lines_after_break = 2;
    // Two rows fit, so plain filling would put two lines in the first column and one in the
    // second. One restart turns that into one and two.
    const TextLayout widow = lay_out({three}, rectangle_area(412, rows(2) + 4, 2, 12));
    ASSERT_EQ(widow.lines.size(), 3u);
    EXPECT_EQ(widow.lines[0].column, 0u);
    EXPECT_EQ(widow.lines[1].column, 1u);
    EXPECT_EQ(widow.lines[2].column, 1u);
    EXPECT_EQ(widow.restarts, 1u);
}

TEST(TextLayout, OverflowStopsAtTheLineWithoutASlot) {
    const TextParagraph three = paragraph_of("first\nsecond\nthird", "DejaVu Sans", 20);
    const TextLayout cut = lay_out({three, three}, rectangle_area(300, rows(2) + 4));
    ASSERT_EQ(cut.lines.size(), 2u);
    // The position is a paragraph and a byte in it: "first" and "second" with their line ends take
    // 6 + 7 = 13 bytes, so the line that found no room starts at 13.
    EXPECT_EQ(cut.overflow, (Overflow{0, 13}));
    EXPECT_EQ(cut.end.pending_space, 0);
    EXPECT_EQ(cut.end.continuing, 0u);
    // One past the only frame, which marks that the frames are used up.
    EXPECT_EQ(cut.end.frame, 1u);
    // A height of 5 is too low for a single line, so the overflow is at the very start of the
    // text. An area without frames reports the same place.
    const TextLayout none = lay_out({three}, rectangle_area(300, 5));
    EXPECT_TRUE(none.lines.empty());
    EXPECT_EQ(none.overflow, (Overflow{0, 0}));
    // No frames at all.
    const TextLayout nowhere = lay_out({three}, rectangle_area(0, 100));
    EXPECT_EQ(nowhere.overflow, (Overflow{0, 0}));
}

TEST(TextLayout, MeasuredLinesMovingInACircleAreBrokenOnceMore) {
    // The large last word makes the default metrics tall; the measured first lines are
    // shorter, so they move up into narrower rows of the circle.
    TextParagraph p = paragraph_of(words, "DejaVu Sans", 12);
    // Only the last 5 bytes are large, so the lines before them measure much lower than the whole
    // paragraph does.
    p.runs = {{test::style_of("DejaVu Sans", 12), words.size() - 5},
              {test::style_of("DejaVu Sans", 40), words.size()}};
    p.hyphenate = 0;
    // The stages are called one by one here instead of through layout_text_block, so the paragraph
    // has to be sanitized first, before the runs are itemized from it.
    p = sanitized_paragraph(p);
    TextArea area;
    area.shape = circle(150, 150, 150);
    const auto frames = area_frames(area);
    ItemizedParagraph itemized = itemize_runs(p, system_context());
    // Measuring the whole text as one line takes in the large word, so these metrics are the
    // tallest that the first pass could be given.
    const LineMetrics defaults = measure_line(p, itemized, 0, p.text.size());
    SlotContext slots;
    slots.default_metrics = defaults;
    slots.frames = frames;
    slots.min_width = 41;
    const std::vector<LineItem> items = build_line_items(p, itemized, {}, 0);
    LineContext context;
    context.paragraph = &p;
    context.text = itemized.text;
    context.prefix = itemized.prefix;
    const MeasuredLines lines = break_and_measure(items, context, slots, p, itemized);
    // The first pass places lines by the default metrics and the second by the measured ones. The
    // new heights change the width of the rows in the circle, so the first breaks no longer fit.
    EXPECT_EQ(lines.breaks, 2u);
    ASSERT_GE(lines.ranges.size(), 2u);
    EXPECT_LT(lines.metrics[0].ascent, defaults.ascent);
    // A rectangle keeps its slots: broken once.
    const auto flat = area_frames(rectangle_area(300, 1000));
    SlotContext flat_slots = slots;
    flat_slots.frames = flat;
    // The copy still holds what the call for the circle left in it, so these three lists are
    // emptied before it is used with other frames.
    flat_slots.slots.clear();
    flat_slots.placements.clear();
    flat_slots.line_metrics.clear();
    // In a rectangle a line has the same width at every height, so moving it up leaves its breaks
    // valid.
    EXPECT_EQ(break_and_measure(items, context, flat_slots, p, itemized).breaks, 1u);
}

TEST(TextLayout, VerticalAlignmentMovesTheLinesOfEachFrame) {
    const TextParagraph three = paragraph_of("first\nsecond\nthird", "DejaVu Sans", 20);
    const TextLayout top = lay_out({three}, rectangle_area(300, 1000));
    ASSERT_EQ(top.lines.size(), 3u);
    const float bottom = top.lines[2].baseline + top.lines[2].descent;
    EXPECT_EQ(top.area_usage[0], (AreaUsage{0, 3, bottom}));
    // Leaves 40 units free below the last line, the amount that the modes share out.
    TextArea area = rectangle_area(300, bottom + 40);
    struct Case {
        std::uint8_t mode;
        std::vector<float> moves;
    };
    // Centring moves all the lines by half of 40, and justifying splits it over the two gaps
    // between three lines, 20 each. An unknown mode such as 7 acts like the top one.
    for (const Case& c : {Case{align_top, {0, 0, 0}}, Case{align_centre, {20, 20, 20}},
                          Case{align_bottom, {40, 40, 40}}, Case{align_justify, {0, 20, 40}},
                          Case{7, {0, 0, 0}}}) {
        area.vertical_alignment = c.mode;
        const TextLayout moved = lay_out({three}, area);
        ASSERT_EQ(moved.lines.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            const float dy = moved.lines[i].baseline - top.lines[i].baseline;
            EXPECT_NEAR(dy, c.moves[i], 1e-3) << int(c.mode) << " " << i;
            // The glyphs have positions of their own and must move with the baseline, or the text
            // would be drawn where it stood before alignment.
            EXPECT_NEAR(moved.lines[i].glyph_runs[0].glyphs[0].y, moved.lines[i].baseline, 1e-4);
        }
        EXPECT_NEAR(moved.area_usage[0].bottom, bottom + c.moves[2], 1e-3);
    }
    // Justify does nothing when text overflowed.
    area.vertical_alignment = align_justify;
    // Nine lines don't fit in room for three and 40 units more. The frame is full, so the first
    // three lines have to stay where top alignment put them.
    const TextLayout over = lay_out({three, three, three}, area);
    ASSERT_TRUE(over.overflow);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(over.lines[i].baseline, top.lines[i].baseline);
}

TEST(TextLayout, SpaceBeforeIsDroppedAtTheTopOfAFrame) {
    TextParagraph first = paragraph_of("first", "DejaVu Sans", 20);
    TextParagraph second = paragraph_of("second", "DejaVu Sans", 20);
    const TextLayout plain = lay_out({first, second}, rectangle_area(300, 1000));
    first.space_before = 50;
    second.space_before = 50;
    first.space_after = 7;
    const TextLayout spaced = lay_out({first, second}, rectangle_area(300, 1000));
    EXPECT_EQ(spaced.lines[0].baseline, plain.lines[0].baseline);
    // The 7 after the first paragraph and the 50 before the second add up; the larger doesn't
    // replace the smaller.
    EXPECT_NEAR(spaced.lines[1].baseline, plain.lines[1].baseline + 57, 1e-4);
    // The start is recorded before the paragraph's own space is added, so it holds 7 and not 57.
    EXPECT_EQ(spaced.paragraph_starts[1].pending_space, 7);
    // A negative space before counts as 0; the pending space still counts.
    second.space_before = -30;
    const TextLayout negative = lay_out({first, second}, rectangle_area(300, 1000));
    EXPECT_NEAR(negative.lines[1].baseline, plain.lines[1].baseline + 7, 1e-4);
    // A continued flow starts below the given baseline.
    const TextLayout continued =
        lay_out({second}, rectangle_area(300, 1000), TextPosition{1, 100, 0, 10});
    // The new baseline is the given 100 plus one line of 24 plus the pending 10, or 134. The
    // paragraph's own -30 counts as 0 here too.
    EXPECT_NEAR(continued.lines[0].baseline, 100 + line_height + 10, 1e-4);
    const TextLayout not_finite =
        lay_out({second}, rectangle_area(300, 1000), TextPosition{1, nan, 0, nan});
    ASSERT_EQ(not_finite.lines.size(), 1u);
    // A baseline and a pending space that are not numbers are ignored, and the line goes where the
    // first line of a fresh frame goes.
    EXPECT_EQ(not_finite.lines[0].baseline, plain.lines[0].baseline);
    // A frame beyond the last is the end of the frames.
    const TextLayout beyond =
        lay_out({second}, rectangle_area(300, 1000), TextPosition{0, 0, 9, 0});
    EXPECT_TRUE(beyond.lines.empty());
    EXPECT_EQ(beyond.overflow, (Overflow{0, 0}));
    // The frame asked for, 9, is brought back to 1, the number of frames.
    EXPECT_EQ(beyond.paragraph_starts[0].frame, 1u);
}

// Nothing is said here about where the text goes, as many of these values are clamped or dropped.
// What counts is that layout ends, that heights stay finite and that no run grows without limit.
TEST(TextLayout, HostileInputsLayOutWithinBounds) {
    TextParagraph huge = paragraph_of(words, "DejaVu Sans", 1e30f);
    huge.line_spacing = std::numeric_limits<float>::infinity();
    huge.tab_interval = nan;
    huge.left_indent = -1e30f;
    huge.word_spacing_max = 1e30f;
    huge.letter_spacing_max = nan;
    huge.large_initial = LargeInitial{255, 255};
    // Thousands of tabs combined with dot leaders and a stop at 1e30 could ask for a huge number
    // of dots; the limit on glyphs per run below guards against that.
    TextParagraph tabs = paragraph_of(std::string(5000, '\t') + "end", "DejaVu Sans", 12);
    tabs.tab_stops = {{tab_right, 1e30f, '.'}, {'.', nan, '.'}, {tab_centre, -1e30f, no_leader}};
    TextArea area = rectangle_area(300, 1e7);
    area.exclusions = {circle(100, 100, 1e300), circle(50, 50, 20)};
    area.columns = 65535;
    area.column_gap = 1e30f;
    for (const TextArea& a : {area, rectangle_area(std::nan(""), std::nan("")),
                              rectangle_area(1e-30, 1e-30)}) {
        const TextLayout layout = lay_out({huge, tabs, paragraph_of("", "DejaVu Sans", 12)}, a);
        for (const TextLine& line : layout.lines) {
            EXPECT_TRUE(std::isfinite(line.baseline));
            for (const GlyphRun& run : line.glyph_runs) {
                EXPECT_LE(run.glyphs.size(), 20000u);
                for (const PositionedGlyph& g : run.glyphs) EXPECT_TRUE(std::isfinite(g.y));
            }
        }
    }
}

}  // namespace
}  // namespace text
