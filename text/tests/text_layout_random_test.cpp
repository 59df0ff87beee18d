/*
 * Lays out 60 rounds of random paragraphs in random areas and checks rules that hold for any
 * input, not exact positions. Each round builds one to four paragraphs from awkward pieces of
 * text, draws their settings and one area, runs layout_text_block once, then walks the lines,
 * glyphs and boxes of the result. The generator has a fixed seed and is shared by all the draws,
 * so adding or moving a draw changes every later case.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "layout_fixtures.hpp"
#include "text/text_layout.hpp"

namespace text {
namespace {

// Random paragraphs in random areas: whatever the input, the layout keeps its promises.
TEST(TextLayoutRandom, LayoutsKeepTheirInvariants) {
    const std::vector<std::string> pieces = {
        "word ", "hyphenation ", "\t", "\n", "שלום ", "مرحبا ", "123 ", "x", "  ", "é", "👍🏽 ",
        "\u00AD", "justification", ".", "لا", "\u200F", "漢字", "-"};
    const std::vector<std::string> families = {"DejaVu Sans", "Liberation Serif", "No Such Family"};
    std::mt19937 random(1234);
    const auto uniform = [&](float low, float high) {
        return std::uniform_real_distribution<float>(low, high)(random);
    };
    // Needs n of at least 1, since n - 1 would wrap round at 0. Callers that pick a place in the
    // text therefore pass its size plus 1, which also lets an empty paragraph through.
    const auto pick = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    for (int round = 0; round < 60; ++round) {
        std::vector<TextParagraph> paragraphs(1 + pick(4));
        for (TextParagraph& p : paragraphs) {
            const std::size_t count = pick(30);
            for (std::size_t i = 0; i < count; ++i) p.text += pieces[pick(pieces.size())];
            for (std::size_t s = 0, n = 1 + pick(3); s < n; ++s) {
                RunStyle style = test::style_of(families[pick(families.size())], uniform(4, 60));
                style.underline = std::uint8_t(pick(2));
                // The last run ends where the text ends, so the whole text is covered. The ends
                // before it are drawn freely and may be equal or go backwards.
                p.runs.push_back({style, (s + 1 == n) ? p.text.size() : pick(p.text.size() + 1)});
            }
            p.alignment = std::uint8_t(pick(9));
            p.direction = std::uint8_t(pick(3));
            p.keep_with_next = std::uint8_t(pick(3));
            p.keep_all_lines = std::uint8_t(pick(2));
            p.min_lines_after_break = std::uint8_t(pick(3));
            p.line_spacing_mode = std::uint32_t(pick(2));
            // The mode is drawn first because it decides the range: 0.5 to 2 in mode 0, 5 to 40 in
            // mode 1.
            p.line_spacing = p.line_spacing_mode ? uniform(5, 40) : uniform(0.5f, 2);
            p.letter_spacing_max = uniform(0, 0.2f);
            p.first_line_indent = uniform(-20, 40);
            p.space_before = uniform(-10, 20);
            if (pick(2)) p.large_initial = LargeInitial{std::uint8_t(pick(4)), std::uint8_t(pick(3))};
            if (pick(2)) p.tab_stops = {{tab_right, uniform(0, 300), '.'}, {'.', uniform(0, 300), no_leader}};
        }
        TextArea area = test::rectangle_area(uniform(20, 600), uniform(0, 400),
                                             std::uint16_t(pick(4)), uniform(0, 30));
        area.grow = std::uint8_t(pick(2));
        area.vertical_alignment = std::uint8_t(pick(5));
        const TextLayout layout =
            layout_text_block(paragraphs, area, test::system_context(), {});
        SCOPED_TRACE(round);
        EXPECT_LE(layout.restarts, 2 * paragraphs.size() + 8);
        EXPECT_LE(layout.paragraph_starts.size(), paragraphs.size());
        std::uint64_t paragraph = 0;
        float bottom = 0;
        for (const TextLine& line : layout.lines) {
            // Lines come in paragraph order, though a paragraph may have none when the text
            // overflows.
            EXPECT_GE(line.paragraph, paragraph);
            paragraph = line.paragraph;
            EXPECT_LE(line.start, line.end);
            // A line may end before the next one begins, for what is consumed at the break without
            // being part of the line, but it may never reach past it.
            EXPECT_LE(line.end, line.next);
            EXPECT_LE(line.next, paragraphs[line.paragraph].text.size());
            EXPECT_TRUE(std::isfinite(line.baseline));
            // Starts from 0, so a layout without lines is expected to report a bottom of 0. The
            // largest value is kept because with several columns the last line need not be the
            // lowest.
            bottom = std::max(bottom, line.baseline + line.descent);
            for (const GlyphRun& run : line.glyph_runs) {
                for (const PositionedGlyph& g : run.glyphs) {
                    EXPECT_TRUE(std::isfinite(g.x) && std::isfinite(g.y));
                    EXPECT_LE(g.cluster, paragraphs[line.paragraph].text.size());
                }
            }
            for (const CharBox& box : line.boxes) {
                EXPECT_LE(box.start, box.end);
                EXPECT_LE(box.left, box.right + 1e-3f);
            }
        }
        ASSERT_EQ(layout.area_usage.size(), 1u);
        EXPECT_EQ(layout.area_usage[0].end_line, layout.lines.size());
        EXPECT_NEAR(layout.area_usage[0].bottom, bottom, 1e-3);
        // Without overflow every paragraph was reached, so each one has a recorded start, even one
        // with empty text.
        if (!layout.overflow) {
            EXPECT_EQ(layout.paragraph_starts.size(), paragraphs.size());
        }
    }
}

}  // namespace
}  // namespace text
