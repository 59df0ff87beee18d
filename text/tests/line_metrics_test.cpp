/*
 * Checks line measurement and large initials against values read from the font files themselves,
 * so the expected numbers don't come from the code being tested. The measurement tests go through
 * one helper that sanitizes, itemizes and measures a whole paragraph as a single line. The
 * large-initial tests first call the setup step directly on an itemized paragraph, which that step
 * modifies, and then check the finished glyph positions from a full layout.
 */
#include "text/line_metrics.hpp"

#include <gtest/gtest.h>

#include "base/testing/scratch_dir.hpp"
#include "layout_fixtures.hpp"
#include "text/text_layout.hpp"

namespace text {
namespace {

using test::paragraph_of;
using test::system_context;

struct TableValues {
    float upem, ascent, descent, cap;
};

// Returns unscaled font units, so callers multiply by size / upem. The hhea table stores descent
// as a negative number below the baseline; the sign is flipped here to match the positive descent
// in LineMetrics. An empty cap height entry becomes 0, which callers have to rule out before
// dividing by it.
TableValues table_values(const std::string& family) {
    auto v = test::ttx_values(test::font_file(family), 0, "-t head -t hhea -t OS/2");
    const std::string cap = v["OS_2"]["sCapHeight"];
    return {std::stof(v["head"]["unitsPerEm"]), std::stof(v["hhea"]["ascent"]),
            -std::stof(v["hhea"]["descent"]), cap.empty() ? 0 : std::stof(cap)};
}

// Sanitizing has to come before itemizing, because the runs and the measurement must describe the
// same paragraph. The range end is at least 1, so an empty paragraph is still measured over a
// non-empty range.
LineMetrics measured(const TextParagraph& given, TextContext& context = system_context()) {
    const TextParagraph p = sanitized_paragraph(given);
    const ItemizedParagraph itemized = itemize_runs(p, context);
    return measure_line(p, itemized, 0, std::max<std::size_t>(p.text.size(), 1));
}

TEST(LineMetrics, AscentAndDescentComeFromTheFaceAtItsSize) {
    const TableValues t = table_values("DejaVu Sans");
    TextParagraph p = paragraph_of("Hxg", "DejaVu Sans", 20);
    const LineMetrics plain = measured(p);
    EXPECT_NEAR(plain.ascent, t.ascent * 20 / t.upem, 1e-4);
    EXPECT_NEAR(plain.descent, t.descent * 20 / t.upem, 1e-4);
    // A negative shift lowers the text, so 5 units move from above the baseline to below it:
    // ascent loses 5, descent gains 5, and their sum stays the same.
    p.runs[0].style.baseline_shift = -5;  // 5 down
    const LineMetrics shifted = measured(p);
    EXPECT_NEAR(shifted.ascent, t.ascent * 20 / t.upem - 5, 1e-4);
    EXPECT_NEAR(shifted.descent, t.descent * 20 / t.upem + 5, 1e-4);
}

// Mode 0 multiplies the font size, with the factor held between 0.5 and 10. At size 20, 1.2 gives
// 24, 0.2 is raised to 0.5 and gives 10, and 50 is lowered to 10 and gives 200. In the other modes
// the spacing is the height itself, with a floor of 0.1, so 0.05 becomes 0.1.
TEST(LineMetrics, LineHeightFollowsTheSpacingMode) {
    struct Case {
        std::uint32_t mode;
        float spacing;
        float height;
    };
    // Every mode other than 0 is a fixed distance.
    for (const Case c : {Case{0, 1.2f, 24}, {0, 0.2f, 10}, {0, 50, 200}, {1, 0.05f, 0.1f},
                         {1, 30, 30}, {2, 30, 30}, {7, 0.05f, 0.1f}}) {
        TextParagraph p = paragraph_of("Hxg", "DejaVu Sans", 20);
        p.line_spacing_mode = c.mode;
        p.line_spacing = c.spacing;
        EXPECT_NEAR(measured(p).line_height, c.height, 1e-5) << c.mode << " " << c.spacing;
    }
}

TEST(LineMetrics, NoFaceAndBlankAdvances) {
    // The font configuration lists just one empty directory, so the scan finds no face whatever
    // the machine has installed. Its cache also stays inside the scratch directory.
    base::test::ScratchDir scratch;
    std::filesystem::create_directories(scratch / "none");
    base::test::write_file(scratch / "fonts.conf",
                           "<?xml version=\"1.0\"?>\n<fontconfig><dir>" + (scratch / "none").string() +
                               "</dir><cachedir>" + (scratch / "cache").string() +
                               "</cachedir></fontconfig>\n");
    TextContext empty(FontCollection::scan({scratch / "fonts.conf", std::nullopt}));
    const LineMetrics none = measured(paragraph_of("abc", "DejaVu Sans", 12), empty);
    // Without a face the size is split 0.8 above and 0.2 below the baseline: 12 gives 9.6 and 2.4.
    EXPECT_NEAR(none.ascent, 9.6f, 1e-5);
    EXPECT_NEAR(none.descent, 2.4f, 1e-5);

    TextParagraph p = paragraph_of("abc", "DejaVu Sans", 12);
    // A blank advance replaces the face's metrics even though the face exists: its second value,
    // 30, becomes the ascent and nothing hangs below the baseline.
    p.runs[0].style.blank_advance = BlankAdvance{10, 30};
    const LineMetrics blank = measured(p);
    EXPECT_EQ(blank.ascent, 30);
    EXPECT_EQ(blank.descent, 0);
}

TEST(LargeInitial, NeedsTwoLinesAndTextAfterIt) {
    // In order: a single line, more characters than the text has, exactly the whole text so that
    // nothing follows, and no characters. Refusal means length 0 and an itemization left with its
    // one span.
    for (const LargeInitial initial : {LargeInitial{1, 1}, LargeInitial{3, 5}, LargeInitial{3, 4},
                                       LargeInitial{2, 0}}) {
        TextParagraph p = sanitized_paragraph(paragraph_of("abcd", "Liberation Sans", 20));
        // Set after sanitizing, so that the setup step itself meets these values unchanged.
        p.large_initial = initial;
        ItemizedParagraph itemized = itemize_runs(p, system_context());
        const InitialSetup setup = set_up_large_initial(p, itemized, system_context(), 24);
        EXPECT_EQ(setup.length, 0u) << int(initial.lines) << " " << int(initial.characters);
        EXPECT_EQ(itemized.spans.size(), 1u);
    }
}

TEST(LargeInitial, CapitalsReachTheBaselineOfItsLastLine) {
    const TableValues t = table_values("Liberation Sans");
    ASSERT_GT(t.cap, 0);
    const float cap = t.cap / t.upem * 20;
    const float size = 20 * (cap + 2 * 24) / cap;
    TextParagraph p = sanitized_paragraph(paragraph_of("Once upon a time", "Liberation Sans", 20));
    p.large_initial = LargeInitial{3, 1};
    ItemizedParagraph itemized = itemize_runs(p, system_context());
    const InitialSetup setup = set_up_large_initial(p, itemized, system_context(), 24);
    EXPECT_EQ(setup.length, 1u);
    EXPECT_EQ(setup.lines, 3u);
    EXPECT_NEAR(setup.size, size, 1e-3);
    // The O is shaped with the text after it as context, as it stands in the paragraph. The indent
    // is its advance at the enlarged size plus a gap of 3.
    const auto o = test::hb_shape(test::font_file("Liberation Sans"), "O", "", "nce");
    EXPECT_NEAR(setup.indent, o[0].advance * size / t.upem + 3, 1e-3);
    // Setup splits the single span in place: the initial gets a span of its own at the new size,
    // ending at byte 1.
    ASSERT_EQ(itemized.spans.size(), 2u);
    EXPECT_EQ(itemized.spans[0].style.size, setup.size);
    EXPECT_EQ(itemized.spans[0].end, 1u);
}

TEST(LargeInitial, StandsFirstOnLineZeroAndAtItsLastLinesBaseline) {
    const std::string text =
        "Once upon a time there was a title page with many words in it, laid out in columns.";
    TextParagraph p = paragraph_of(text, "Liberation Sans", 20);
    p.large_initial = LargeInitial{3, 1};
    p.hyphenate = 0;
    const TextParagraph paragraphs[] = {p};
    // Tall enough for three lines in one column, and for two in the next case.
    for (const double height : {200.0, 60.0}) {
        const TextLayout layout = layout_text_block(
            paragraphs, test::rectangle_area(412, height, 2, 12), system_context(), {});
        ASSERT_GE(layout.lines.size(), 3u);
        const TextLine& first = layout.lines[0];
        ASSERT_FALSE(first.glyph_runs.empty());
        const GlyphRun& initial = first.glyph_runs[0];
        ASSERT_EQ(initial.glyphs.size(), 1u);
        EXPECT_EQ(initial.glyphs[0].cluster, 0u);
        EXPECT_GT(initial.size, 40);
        EXPECT_EQ(initial.glyphs[0].x, 0);
        EXPECT_EQ(first.boxes[0], (CharBox{0, 1, 0, initial.glyphs[0].advance, 0}));
        const bool same_column = layout.lines[2].column == first.column;
        EXPECT_EQ(same_column, height == 200);
        // When the third line falls in the next column, the initial stays in its own column and
        // its baseline is computed as two line heights of 24 below the first. A height of 60 has
        // room for two such lines but not for a third.
        EXPECT_NEAR(initial.glyphs[0].y,
                    same_column ? layout.lines[2].baseline : first.baseline + 2 * 24, 1e-4);
        // Its lines start after it; the next ones do not.
        const float indent = layout.lines[1].glyph_runs[0].glyphs[0].x;
        EXPECT_GT(indent, initial.glyphs[0].advance);
        if (same_column) {
            EXPECT_EQ(layout.lines[3].glyph_runs[0].glyphs[0].x, 0);
        }
    }
}

}  // namespace
}  // namespace text
