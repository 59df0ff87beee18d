/*
 * Checks where glyphs, spaces, hyphens and decorations end up on a line, using HarfBuzz shaping
 * and raw font tables as the independent reference. Some tests run the whole layout and then walk
 * its lines. Others hand a made-up line range straight to the placement step through a small
 * helper, which fixes the ratio and hyphen flag without depending on where lines would break.
 * Glyphs are compared by their index on the line, so the runs of a line are first joined in order.
 */
#include "text/line_placement.hpp"

#include <gtest/gtest.h>
#include <hb.h>

#include <cmath>

#include "fixture_fonts.hpp"
#include "layout_fixtures.hpp"
#include "text/text_layout.hpp"

namespace text {
namespace {

using test::hb_shape;
using test::paragraph_of;
using test::system_context;

// Plain ASCII, so a byte offset is also a character index; the tests cut it with line.start and
// line.end and index it by cluster.
const std::string sentence =
    "The quick brown fox jumps over the lazy dog, and a wizard's job is to vex chumps "
    "quickly in fog; sphinx of black quartz, judge my vow.";

// A missing character fails the test but doesn't stop it, and the result is then glyph 0.
std::uint32_t nominal_glyph(const FontFace& face, char32_t c) {
    hb_codepoint_t glyph = 0;
    EXPECT_TRUE(hb_font_get_nominal_glyph(face.font.get(), c, &glyph));
    return glyph;
}

std::vector<PositionedGlyph> glyphs_of(const TextLine& line) {
    std::vector<PositionedGlyph> all;
    for (const GlyphRun& run : line.glyph_runs) all.insert(all.end(), run.glyphs.begin(), run.glyphs.end());
    return all;
}

TEST(LinePlacement, GlyphsStandWhereHbShapeAdvancesPutThem) {
    for (const std::string family : {"DejaVu Sans", "Liberation Sans"}) {
        const std::string file = test::font_file(family);
        const auto face = test::installed_face(system_context(), family);
        ASSERT_TRUE(face);
        for (const float size : {12.0f, 20.0f, 48.0f}) {
            for (const std::uint8_t alignment : {4, 5, 6}) {
                SCOPED_TRACE(family + " " + std::to_string(size) + " " + std::to_string(alignment));
                TextParagraph p = paragraph_of(sentence, family, size, alignment);
                // A hyphen added at a break would be a glyph that the reference shaping of the
                // plain text doesn't have.
                p.hyphenate = 0;
                const TextParagraph paragraphs[] = {p};
                const TextLayout layout = layout_text_block(
                    paragraphs, test::rectangle_area(300, 100000), system_context(), {});
                ASSERT_GE(layout.lines.size(), 2u);
                const float scale = size / face->units_per_em;
                for (const TextLine& line : layout.lines) {
                    // The line is shaped with the text before and after it as context, so glyph
                    // choices that depend on neighbours can match the layout. The clusters that
                    // come back count from the start of the line, which is why line.start is added
                    // below.
                    const auto oracle =
                        hb_shape(file, sentence.substr(line.start, line.end - line.start),
                                 sentence.substr(0, line.start), sentence.substr(line.end));
                    const auto glyphs = glyphs_of(line);
                    ASSERT_EQ(glyphs.size(), oracle.size());
                    double total = 0;
                    // Reference advances are in font units. The line total has to be known before
                    // the pen can start, since centred and right-aligned lines begin at a point
                    // that depends on it.
                    for (const auto& g : oracle) total += g.advance * scale;
                    const double offset =
                        alignment == 5 ? (300 - total) / 2 : alignment == 6 ? 300 - total : 0;
                    double pen = line.left + offset;
                    for (std::size_t k = 0; k < glyphs.size(); ++k) {
                        EXPECT_EQ(glyphs[k].glyph, oracle[k].glyph);
                        EXPECT_EQ(glyphs[k].cluster, line.start + oracle[k].cluster);
                        // The offset moves this glyph alone; the pen goes on by the advance
                        // without it.
                        EXPECT_NEAR(glyphs[k].x, pen + oracle[k].x_offset * scale, 1e-3);
                        EXPECT_EQ(glyphs[k].y, line.baseline);
                        pen += oracle[k].advance * scale;
                    }
                }
            }
        }
    }
}

// The natural advance of a space in the face at the size.
float space_advance(const std::string& family, float size) {
    const auto face = test::installed_face(system_context(), family);
    return float(hb_font_get_glyph_h_advance(face->font.get(), nominal_glyph(*face, U' '))) *
           size / face->units_per_em;
}

// Expects a line stretched or shrunk to fill its width exactly. The text must be the one the line
// was laid out from, because clusters index into it. A ratio of 0 fails, so this is not for lines
// left at their natural width.
void expect_justified(const TextLine& line, const std::string& text, float space) {
    EXPECT_NE(line.ratio, 0);
    // Ratio 1 widens a space to 1.33 of its natural advance and ratio -1 narrows it to 0.8. So 0.5
    // gives 1 + 0.5 * 0.33 = 1.165, and -0.5 gives 1 - 0.5 * 0.2 = 0.9.
    const float factor = 1 + line.ratio * (line.ratio >= 0 ? 1.33f - 1 : 1 - 0.8f);
    const auto glyphs = glyphs_of(line);
    for (const PositionedGlyph& g : glyphs) {
        // The added hyphen carries the line's end as its cluster, so the character looked up for
        // it is the letter after the break and it isn't taken for a space.
        if (text[g.cluster] == ' ') {
            EXPECT_NEAR(g.advance, space * factor, 1e-3);
        }
    }
    EXPECT_NEAR(glyphs.back().x + glyphs.back().advance, line.left + line.width, 1e-3)
        << text.substr(line.start, line.end - line.start) << " ratio " << line.ratio
        << " hyphenated " << int(line.hyphenated);
}

TEST(LinePlacement, JustifiedLinesSpreadTheirSpacesToTheWidth) {
    const float space = space_advance("DejaVu Sans", 20);
    for (const std::uint8_t alignment : {0, 3}) {
        SCOPED_TRACE(int(alignment));
        TextParagraph p = paragraph_of(sentence, "DejaVu Sans", 20, alignment);
        const TextParagraph paragraphs[] = {p};
        const TextLayout layout =
            layout_text_block(paragraphs, test::rectangle_area(300, 100000), system_context(), {});
        ASSERT_GE(layout.lines.size(), 3u);
        for (std::size_t i = 0; i + 1 < layout.lines.size(); ++i)
            expect_justified(layout.lines[i], sentence, space);
        const TextLine& last = layout.lines.back();
        // Alignment 0 leaves the last line at its natural width, starting at the left edge;
        // alignment 3 justifies that line too.
        if (alignment == 0) {
            EXPECT_EQ(last.ratio, 0);
            EXPECT_EQ(glyphs_of(last).front().x, last.left);
        } else {
            expect_justified(last, sentence, space);
        }
    }
    // A line that ends at a line feed is not justified.
    const std::string text = "Short line\n" + sentence;
    const TextParagraph paragraphs[] = {paragraph_of(text, "DejaVu Sans", 20, 0)};
    const TextLayout layout =
        layout_text_block(paragraphs, test::rectangle_area(300, 100000), system_context(), {});
    ASSERT_GE(layout.lines.size(), 3u);
    // "Short line" takes 10 bytes and the line feed is byte 10, so the next line starts at 11.
    EXPECT_EQ(layout.lines[0].next, 11u);
    EXPECT_EQ(layout.lines[0].ratio, 0);
    expect_justified(layout.lines[1], text, space);
}

// Keeps the sanitized paragraph and its itemization beside the line that was placed from them.
struct Placed {
    TextParagraph paragraph;
    ItemizedParagraph itemized;
    TextLine line;
};

// Places one given range without breaking the paragraph into lines. The slot runs from x 0 to
// width in frame 0 with its baseline at 50, so expected vertical positions are counted from 50.
Placed place(TextParagraph p, LineRange range, float width = 300) {
    p = sanitized_paragraph(std::move(p));
    // The paragraph is copied here and not moved, because the next initializer still reads it.
    Placed out{p, itemize_runs(p, system_context()), {}};
    const ParagraphPlacement placement = paragraph_placement(0, out.paragraph, out.itemized, {});
    out.line = place_line(placement, 0, range, {1, 0, 0, width, 50}, TextFrame{},
                          measure_line(out.paragraph, out.itemized, range.start, range.end));
    return out;
}

TEST(LinePlacement, WordSpacesFollowTheRatio) {
    const float space = space_advance("DejaVu Sans", 20);
    const std::string text = "ab cd";
    for (const auto& [ratio, factor] : {std::pair{0.5f, 1.165f}, {-0.5f, 0.9f}, {0.0f, 1.0f}}) {
        // The range reaches the end of the text, yet the ratio is kept under alignment 0.
        // Placement applies the ratio it is handed; it doesn't reset it for a last line.
        const Placed placed =
            place(paragraph_of(text, "DejaVu Sans", 20, 0), {0, 5, 5, ratio, 0, 0});
        EXPECT_EQ(placed.line.ratio, ratio);
        // Glyph 2 is the space in "ab cd".
        EXPECT_NEAR(glyphs_of(placed.line)[2].advance, space * factor, 1e-4);
    }
    // Unjustified lines scale their spaces by the desired spacing alone.
    TextParagraph p = paragraph_of(text, "DejaVu Sans", 20, 4);
    p.word_spacing_desired = 2;
    // The range asks for 0.5, but alignment 4 isn't justified, so the ratio is dropped and the
    // line reports 0.
    const Placed placed = place(p, {0, 5, 5, 0.5f, 0, 0});
    EXPECT_EQ(placed.line.ratio, 0);
    EXPECT_NEAR(glyphs_of(placed.line)[2].advance, space * 2, 1e-4);
}

// With no spaces in the text, just the letter gaps can take up the slack. The limit of 0.1 is a
// share of the size, so each gap grows by 0.1 * 20 = 2, far short of filling 300. The last letter
// has no gap after it and keeps its advance.
TEST(LinePlacement, LetterSpacingIsCappedByTheLargestSize) {
    TextParagraph p = paragraph_of("abcd", "DejaVu Sans", 20, 3);
    p.letter_spacing_max = 0.1f;
    const Placed spread = place(p, {0, 4, 4, 0, 0, 0});
    p.letter_spacing_max = 0;
    const Placed plain = place(p, {0, 4, 4, 0, 0, 0});
    const auto a = glyphs_of(spread.line), b = glyphs_of(plain.line);
    ASSERT_EQ(a.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_NEAR(a[k].advance - b[k].advance, k < 3 ? 2.0f : 0.0f, 1e-4) << k;
}

TEST(LinePlacement, HyphenatedLinesEndInTheFacesHyphen) {
    const auto dejavu = test::installed_face(system_context(), "DejaVu Sans");
    // Three letters plus the hyphen make four glyphs. The hyphen belongs to no character of the
    // line, so it takes the line's end, 3, as its cluster.
    const Placed placed =
        place(paragraph_of("abcdef", "DejaVu Sans", 20), {0, 3, 3, 0, 1, 0});
    const auto glyphs = glyphs_of(placed.line);
    ASSERT_EQ(glyphs.size(), 4u);
    EXPECT_EQ(glyphs.back().glyph, hb_shape(test::font_file("DejaVu Sans"), "\u2010").at(0).glyph);
    EXPECT_EQ(glyphs.back().cluster, 3u);
    EXPECT_EQ(placed.line.hyphenated, 1);

    // This half repeats the steps of place by hand, because that helper is tied to the system
    // fonts. With this face the hyphen drawn is the glyph of the ASCII "-" and not that of U+2010.
    const auto& fonts = test::FixtureFonts::get();
    TextContext context(fonts.collection());
    TextParagraph p = paragraph_of("aaabbb", "Lumora Test Hyphen", 20);
    p = sanitized_paragraph(p);
    const ItemizedParagraph itemized = itemize_runs(p, context);
    const TextLine line = place_line(paragraph_placement(0, p, itemized, {}), 0,
                                     {0, 3, 3, 0, 1, 0}, {1, 0, 0, 300, 50}, TextFrame{}, {});
    const auto fixture = glyphs_of(line);
    ASSERT_EQ(fixture.size(), 4u);
    EXPECT_EQ(fixture.back().glyph,
              hb_shape(fonts.file("hyphen.ttf").string(), "-").at(0).glyph);
}

// A decoration's y is the middle of its stroke and y grows downwards, while font positions grow
// upwards and name the stroke's top edge. An underline at -2 with thickness 1 therefore lies at 50
// + 0.5 + 2 = 52.5. The strikeout follows the same formula with the OS/2 values, and the underline
// comes first in the list.
TEST(LinePlacement, DecorationsSitAtTheFontsValues) {
    TextParagraph p = paragraph_of("abc", "DejaVu Sans", 20);
    p.runs[0].style.underline = 1;
    p.runs[0].style.strikethrough = 1;
    p.runs[0].style.decoration_value = 7;
    const Placed placed = place(p, {0, 3, 3, 0, 0, 0});
    const std::string file = test::font_file("DejaVu Sans");
    auto values = test::ttx_values(file, 0, "-t post -t OS/2 -t head");
    const float scale = 20 / std::stof(values["head"]["unitsPerEm"]);
    const float ut = scale * std::stof(values["post"]["underlineThickness"]);
    const float up = scale * std::stof(values["post"]["underlinePosition"]);
    const float st = scale * std::stof(values["OS_2"]["yStrikeoutSize"]);
    const float sp = scale * std::stof(values["OS_2"]["yStrikeoutPosition"]);
    ASSERT_EQ(placed.line.decorations.size(), 2u);
    const auto glyphs = glyphs_of(placed.line);
    const float end = glyphs.back().x + glyphs.back().advance;
    EXPECT_EQ(placed.line.decorations[0],
              (TextDecoration{0, end, 50 + ut / 2 - up, ut, 7, decoration_underline}));
    const TextDecoration& strike = placed.line.decorations[1];
    EXPECT_NEAR(strike.y, 50 + st / 2 - sp, 1e-4);
    EXPECT_NEAR(strike.thickness, st, 1e-5);
    EXPECT_EQ(strike.kind, decoration_strikethrough);
}

TEST(LinePlacement, TabsAndLineEndsDrawNothing) {
    const std::string text = "a\tb\nc";
    const TextParagraph paragraphs[] = {paragraph_of(text, "DejaVu Sans", 20)};
    const TextLayout layout =
        layout_text_block(paragraphs, test::rectangle_area(300, 1000), system_context(), {});
    ASSERT_EQ(layout.lines.size(), 2u);
    std::vector<std::uint32_t> ids;
    for (const PositionedGlyph& g : glyphs_of(layout.lines[0])) ids.push_back(g.glyph);
    // The tab and the line feed each keep a glyph entry, so the first line has four: a, tab, b,
    // line feed. They carry the blank id, which holds their place without drawing.
    ASSERT_EQ(ids.size(), 4u);
    EXPECT_EQ(ids[1], blank_glyph_id);
    EXPECT_EQ(ids[3], blank_glyph_id);
    EXPECT_NE(ids[0], blank_glyph_id);
    EXPECT_NE(ids[2], blank_glyph_id);
}

}  // namespace
}  // namespace text
