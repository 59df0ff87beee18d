#include "text/layout_records.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "text/text_layer_input.hpp"
#include "text/unicode_script.hpp"

namespace text {
namespace {

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

TEST(SanitizedParagraph, BringsEveryNumberIntoItsRange) {
    TextParagraph p;
    p.text = "abc";
    p.tab_stops = {{tab_left, nan, no_leader}, {U'.', 2e5f, U'.'}, {tab_right, 50, no_leader}};
    p.line_spacing = 500;
    p.hyphen_penalty = nan;
    p.left_indent = -inf;
    p.right_indent = 3e5f;
    p.first_line_indent = 12;
    p.space_before = nan;
    p.space_after = -7;
    p.tab_interval = 0;
    p.word_spacing_min = nan;
    p.word_spacing_desired = -1;
    p.word_spacing_max = 200;
    p.letter_spacing_min = -20;
    p.letter_spacing_max = nan;
    RunStyle style;
    style.size = nan;
    style.tracking = -inf;
    style.baseline_shift = 2e5f;
    style.horizontal_scale = 0;
    style.second_factor = 1000;
    style.variations = {{make_tag('w', 'g', 'h', 't'), 700}, {make_tag('w', 'd', 't', 'h'), nan}};
    p.runs = {{style, 2}, {RunStyle{}, 3}};
    p.runs[1].style.size = 0;

    const TextParagraph s = sanitized_paragraph(p);
    EXPECT_EQ(s.tab_stops,
              (std::vector<TabStop>{
                  {tab_left, 0, no_leader}, {U'.', 1e5f, U'.'}, {tab_right, 50, no_leader}}));
    EXPECT_EQ(s.line_spacing, 100);
    EXPECT_EQ(s.hyphen_penalty, 50);
    EXPECT_EQ(s.left_indent, 0);
    EXPECT_EQ(s.right_indent, 1e5f);
    EXPECT_EQ(s.first_line_indent, 12);
    EXPECT_EQ(s.space_before, 0);
    EXPECT_EQ(s.space_after, -7);
    EXPECT_EQ(s.tab_interval, 1);
    EXPECT_EQ(s.word_spacing_min, 0.8f);
    EXPECT_EQ(s.word_spacing_desired, 0);
    EXPECT_EQ(s.word_spacing_max, 100);
    EXPECT_EQ(s.letter_spacing_min, -10);
    EXPECT_EQ(s.letter_spacing_max, 0);
    const RunStyle& r = s.runs[0].style;
    EXPECT_EQ(r.size, 12);
    EXPECT_EQ(r.tracking, 0);
    EXPECT_EQ(r.baseline_shift, 1e5f);
    EXPECT_EQ(r.horizontal_scale, 0.01f);
    EXPECT_EQ(r.second_factor, 100);
    EXPECT_EQ(r.variations, (std::vector<FontVariation>{{make_tag('w', 'g', 'h', 't'), 700}}));
    EXPECT_EQ(s.runs[1].style.size, 0.1f);
    EXPECT_EQ(s.runs[1].end, 3u);
    // The caller's record keeps its values.
    EXPECT_TRUE(std::isnan(p.hyphen_penalty));
    EXPECT_EQ(p.runs[0].style.variations.size(), 2u);
}

TEST(SanitizedParagraph, LineSpacingRangeFollowsTheMode) {
    const struct {
        std::uint32_t mode;
        float spacing, used;
    } cases[] = {{0, nan, 1.2f}, {0, 500, 100},   {0, -1, 0},       {1, nan, 12},
                 {1, 500, 500},  {7, 2e5f, 1e5f}, {1, 0.05f, 0.05f}};
    for (const auto& c : cases) {
        TextParagraph p;
        p.line_spacing_mode = c.mode;
        p.line_spacing = c.spacing;
        EXPECT_EQ(sanitized_paragraph(p).line_spacing, c.used) << c.mode << " " << c.spacing;
    }
}

TEST(SanitizedParagraph, KeepsValuesInRange) {
    TextParagraph p;
    p.text = "x";
    p.runs = {{RunStyle{}, 1}};
    EXPECT_EQ(sanitized_paragraph(p), p);
}

TEST(TextLayerInput, ParagraphsTakeTheTextLayersValues) {
    RunStyle style;
    style.family = "Inter";
    style.size = 30;
    const TextParagraph boxed = text_layer_paragraph({"Title", style, 40.0f, 1, true});
    EXPECT_EQ(boxed.line_spacing_mode, 1u);
    EXPECT_EQ(boxed.line_spacing, 40);
    EXPECT_EQ(boxed.alignment, 5);
    EXPECT_EQ(boxed.hyphenate, 1);
    EXPECT_EQ(boxed.first_fit, 0);
    ASSERT_EQ(boxed.runs.size(), 1u);
    EXPECT_EQ(boxed.runs[0].end, 5u);
    EXPECT_EQ(boxed.runs[0].style.family, "Inter");
    // The rest as the defaults give them, in record order.
    EXPECT_EQ(boxed.keep_all_lines, 0);
    EXPECT_EQ(boxed.keep_with_next, 0);
    EXPECT_EQ(boxed.min_lines_after_break, 1);
    EXPECT_EQ(boxed.min_lines_before_break, 1);
    EXPECT_EQ(boxed.hyphen_penalty, 50);
    EXPECT_EQ(boxed.hyphenate_min_word, 5);
    EXPECT_EQ(boxed.hyphenate_min_before, 2);
    EXPECT_EQ(boxed.hyphenate_min_after, 2);
    EXPECT_EQ(boxed.max_hyphen_lines, 3);
    EXPECT_EQ(boxed.hyphenate_capitalised, 1);
    EXPECT_EQ(boxed.tab_interval, 36);
    EXPECT_EQ(boxed.word_spacing_min, 0.8f);
    EXPECT_EQ(boxed.word_spacing_desired, 1.0f);
    EXPECT_EQ(boxed.word_spacing_max, 1.33f);
    EXPECT_FALSE(boxed.large_initial);
    EXPECT_EQ(boxed.baseline_grid, 0);
    EXPECT_EQ(boxed.direction, 0);
    EXPECT_TRUE(boxed.tab_stops.empty());

    // Without a box: first-fit and no hyphenation, left alignment whatever the layer says.
    const TextParagraph free = text_layer_paragraph({"Title", style, std::nullopt, 2, false});
    EXPECT_EQ(free.line_spacing_mode, 0u);
    EXPECT_EQ(free.line_spacing, 1.2f);
    EXPECT_EQ(free.alignment, 4);
    EXPECT_EQ(free.hyphenate, 0);
    EXPECT_EQ(free.first_fit, 1);
}

TEST(TextLayerInput, AreaIsTheBoxOrAGrowingMeasure) {
    const TextArea boxed = text_layer_area(300.0);
    EXPECT_EQ(std::get<AreaRectangle>(boxed.shape), (AreaRectangle{0, 0, 300, 1'000'000}));
    EXPECT_EQ(boxed.grow, 0);
    EXPECT_EQ(boxed.column_gap, 12);
    EXPECT_EQ(boxed.inset, 0);
    EXPECT_EQ(boxed.columns, 1);
    EXPECT_TRUE(boxed.exclusions.empty());
    EXPECT_FALSE(boxed.baseline_grid);
    EXPECT_EQ(std::get<AreaRectangle>(text_layer_area(0.25).shape).x1, 1);
    const TextArea free = text_layer_area(std::nullopt);
    EXPECT_EQ(std::get<AreaRectangle>(free.shape), (AreaRectangle{0, 0, 1'000'000, 0}));
    EXPECT_EQ(free.grow, 1);
}

}  // namespace
}  // namespace text
