/*
 * Checks the left-to-right order of glyphs and character boxes in lines that mix writing
 * directions. Whole paragraphs go through layout_text_block, and the box order of their lines is
 * compared with what the fribidi command prints for the same bytes; the remaining tests hold small
 * lines against fixed positions or HarfBuzz's own shaping. Box ranges are byte offsets into the
 * paragraph while fribidi counts the characters of one line, so the helpers convert between the
 * two.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "base/utf8.hpp"
#include "layout_fixtures.hpp"
#include "text/line_placement.hpp"
#include "text/text_layout.hpp"

namespace text {
namespace {

using test::system_context;

// fribidi's visual-to-logical map of one line, as character indices.
std::vector<std::size_t> fribidi_order(const std::string& line, bool rtl) {
    const std::string out =
        test::output_of("printf '%s\\n' " + test::shell_quote(line) +
                        " | fribidi --novisual --vtol --nobreak " + (rtl ? "--rtl" : "--ltr"));
    std::stringstream numbers(out);
    std::vector<std::size_t> order;
    // Extraction stops at the first thing that is not a number, so output without numbers gives an
    // empty order.
    for (std::size_t i; numbers >> i;) order.push_back(i);
    return order;
}

// The byte offset of every character of the text.
std::vector<std::size_t> character_starts(std::string_view text) {
    std::vector<std::size_t> starts;
    for (std::size_t at = 0; at < text.size();) {
        starts.push_back(at);
        if (!base::decode_utf8(text, at)) ++at;
    }
    return starts;
}

// Takes the stored order of line.boxes as the visual order. The ASSERT inside leaves only this
// function, so the calling test goes on after it.
void expect_fribidi_order(const std::string& text, const TextLayout& layout) {
    std::size_t compared = 0;
    for (const TextLine& line : layout.lines) {
        const std::string piece = text.substr(line.start, line.end - line.start);
        // Emptiness is tested first because back() needs at least one byte.
        if (piece.empty() || base::is_white_space(static_cast<unsigned char>(piece.back())))
            continue;
        // Boxes in visual order, as indices of the boxes in logical order.
        std::vector<CharBox> boxes = line.boxes;
        std::vector<std::uint64_t> visual;
        for (const CharBox& box : boxes) visual.push_back(box.start);
        const auto starts = character_starts(piece);
        std::vector<std::uint64_t> expected;
        // fribidi's index counts from the start of the piece; adding line.start makes it an offset
        // into the whole text, as the boxes use.
        for (const std::size_t character : fribidi_order(piece, line.right_to_left)) {
            ASSERT_LT(character, starts.size());
            const std::uint64_t byte = line.start + starts[character];
            std::uint64_t box = 0;
            for (const CharBox& b : boxes) {
                if (b.start <= byte && byte < b.end) box = b.start;
            }
            // Characters of one cluster share a box and stand side by side, so a repeat is
            // dropped: a letter and its mark in the box of bytes 4 to 8 add 4 once.
            if (expected.empty() || expected.back() != box) expected.push_back(box);
        }
        EXPECT_EQ(visual, expected) << piece;
        ++compared;
    }
    // Skipped lines must not let the comparison pass without having compared anything.
    EXPECT_GE(compared, 2u);
}

TEST(BidiPlacement, VisualOrderOfClustersMatchesFribidi) {
    const std::vector<std::string> texts = {
        "שלום עולם, this is Hebrew with English words and the number 2024 inside, וגם עוד "
        "מילים בעברית 123 ועוד text.",
        "مرحبا بالعالم، هذا نص عربي فيه كلمات English و أرقام 3.14 و 42 ثم نهاية الفقرة.",
        "English first, then עברית באמצע השורה and back to English 77 again here.",
    };
    for (const std::string& text : texts) {
        for (const std::uint8_t direction : {direction_automatic, direction_right_to_left}) {
            TextParagraph p = test::paragraph_of(text, "DejaVu Sans", 16);
            p.direction = direction;
            // No hyphens are wanted here, since fribidi is given only the bytes of the text.
            p.hyphenate = 0;
            const TextParagraph paragraphs[] = {p};
            const TextLayout layout = layout_text_block(
                paragraphs, test::rectangle_area(220, 100000), system_context(), {});
            ASSERT_GE(layout.lines.size(), 3u);
            expect_fribidi_order(text, layout);
            // Boxes stand from left to right.
            for (const TextLine& line : layout.lines) {
                // The comparison above relies on the order of the vector, so that order must also
                // be the geometric one. The small tolerance allows for float rounding.
                for (std::size_t k = 1; k < line.boxes.size(); ++k)
                    EXPECT_LE(line.boxes[k - 1].left, line.boxes[k].left + 1e-3f);
            }
        }
    }
}

// Runs the stages one by one so that a line ending in a hyphen can be asked for directly. A Hebrew
// letter takes two bytes, so bytes 0 to 6 are three of the six letters, and with the hyphen that
// makes four glyphs.
TEST(BidiPlacement, RightToLeftHyphenStandsBeforeItsGlyphs) {
    TextParagraph p = sanitized_paragraph(test::paragraph_of("אבגדהו", "DejaVu Sans", 20));
    p.direction = direction_right_to_left;
    const ItemizedParagraph itemized = itemize_runs(p, system_context());
    const TextLine line = place_line(paragraph_placement(0, p, itemized, {}), 0,
                                     {0, 6, 6, 0, 1, 0}, {1, 0, 0, 300, 50}, TextFrame{}, {});
    ASSERT_EQ(line.glyph_runs.size(), 1u);
    const auto& glyphs = line.glyph_runs[0].glyphs;
    ASSERT_EQ(glyphs.size(), 4u);
    EXPECT_EQ(glyphs.front().cluster, 6u);  // the hyphen, at the line's end
    EXPECT_EQ(glyphs.front().glyph,
              test::hb_shape(test::font_file("DejaVu Sans"), "\u2010").at(0).glyph);
    EXPECT_EQ(line.glyph_runs[0].right_to_left, 1);
    // It has no box of its own.
    EXPECT_EQ(line.boxes.size(), 3u);
}

TEST(BidiPlacement, EmptyLineBoxStandsAtTheStartOfItsDirection) {
    for (const std::uint8_t direction : {direction_left_to_right, direction_right_to_left}) {
        TextParagraph p = test::paragraph_of("", "DejaVu Sans", 20);
        p.direction = direction;
        p.left_indent = 10;
        const TextParagraph paragraphs[] = {p};
        const TextLayout layout =
            layout_text_block(paragraphs, test::rectangle_area(300, 1000), system_context(), {});
        ASSERT_EQ(layout.lines.size(), 1u);
        ASSERT_EQ(layout.lines[0].boxes.size(), 1u);
        // Left to right the box stands at the left indent, 10; right to left it stands at the
        // right edge of the 300 wide area, which the left indent does not move.
        const float x = direction == direction_right_to_left ? 300 : 10;
        EXPECT_EQ(layout.lines[0].boxes[0], (CharBox{0, 0, x, x, std::uint8_t(direction == 2)}));
    }
}

TEST(BidiPlacement, LamAlefLigatureGivesTwoBoxesTheFirstOnTheRight) {
    const std::string text = "\u0644\u0627";
    TextParagraph p = test::paragraph_of(text, "DejaVu Sans", 20);
    const TextParagraph paragraphs[] = {p};
    const TextLayout layout =
        layout_text_block(paragraphs, test::rectangle_area(300, 1000), system_context(), {});
    ASSERT_EQ(layout.lines.size(), 1u);
    const TextLine& line = layout.lines[0];
    ASSERT_EQ(line.glyph_runs.size(), 1u);
    // The halves below make sense only if the font joins both letters into one glyph, so HarfBuzz
    // is asked first.
    ASSERT_EQ(test::hb_shape(test::font_file("DejaVu Sans"), text).size(), 1u);
    ASSERT_EQ(line.glyph_runs[0].glyphs.size(), 1u);
    const PositionedGlyph& g = line.glyph_runs[0].glyphs[0];
    ASSERT_EQ(line.boxes.size(), 2u);
    // The advance is shared equally. With x 0 and an advance of 12, the alef (bytes 2 to 4) gets 0
    // to 6 and the lam (bytes 0 to 2) gets 6 to 12.
    EXPECT_EQ(line.boxes[0], (CharBox{2, 4, g.x, g.x + g.advance / 2, 1}));
    EXPECT_EQ(line.boxes[1], (CharBox{0, 2, g.x + g.advance / 2, g.x + g.advance, 1}));
}

}  // namespace
}  // namespace text
