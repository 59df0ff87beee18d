// Text layout of the kit's inputs, in a monospace face so that widths count characters:
// wrapping, the caret's line and position at soft and hard breaks, hits, selection rectangles
// and line moves.

#include "platform/kit/text_layout.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/test_app.hpp"

namespace platform::kit {
namespace {

struct Mono {
    ui::TestApp app;  // the Qt application that text shaping needs
    ui::TextSystem text;
    ui::TextStyle style;
    float ch = 0;
    Mono() {
        style.family = "Menlo";
        style.size = 14;
        style.line_height = 20;
        ch = text.line_width("a", style);
    }
    TextLayout lay(std::string_view s, std::optional<float> chars) {
        return TextLayout::measure(s, style, text,
                                   chars ? std::optional(*chars * ch) : std::nullopt);
    }
};

std::vector<std::string> line_texts(std::string_view text, const TextLayout& layout) {
    std::vector<std::string> out;
    for (const VisualLine& line : layout.lines())
        out.emplace_back(text.substr(line.range.start, line.range.size()));
    return out;
}

TEST(TextLayout, WrapsAtSpacesOrInsideLongWordsAndAlwaysAtLineBreaks) {
    Mono m;
    const struct {
        const char* text;
        std::optional<float> width;  // in characters
        std::vector<std::string> lines;
    } cases[] = {
        {"aaa bbb ccc", 7.5f, {"aaa bbb ", "ccc"}},  // the space after "bbb" hangs
        {"aaa bbb ccc", 5.5f, {"aaa ", "bbb ", "ccc"}},
        {"abcdefghij", 3.5f, {"abc", "def", "ghi", "j"}},
        {"ab\n\ncd", std::nullopt, {"ab", "", "cd"}},
        {"ab cd\nef", 2.5f, {"ab ", "cd", "ef"}},
        {"", 3.f, {""}},
        {"x", 0.2f, {"x"}},  // at least one character per line
        {"long line without wrapping", std::nullopt, {"long line without wrapping"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(line_texts(c.text, m.lay(c.text, c.width)), c.lines);
    }
}

TEST(TextLayout, CaretPositionsHitsAndLineMoves) {
    Mono m;
    const TextLayout wrapped = m.lay("aaa bbb ccc", 7.5f);
    // The offset where a line wraps starts the next line.
    EXPECT_EQ(wrapped.line_of(8), 1u);
    EXPECT_EQ(wrapped.position_of(8), (ui::Point{0, 20}));
    EXPECT_EQ(wrapped.position_of(3), (ui::Point{3 * m.ch, 0}));
    EXPECT_EQ(wrapped.position_of(11), (ui::Point{3 * m.ch, 20}));
    // Past the end of a wrapped line the caret stays before its hanging space.
    EXPECT_EQ(wrapped.offset_at({100 * m.ch, 5}), 7u);
    EXPECT_EQ(wrapped.offset_at({100 * m.ch, 25}), 11u);
    EXPECT_EQ(wrapped.offset_at({1.4f * m.ch, -50}), 1u);
    EXPECT_EQ(wrapped.offset_at({1.6f * m.ch, 500}), 10u);
    EXPECT_EQ(wrapped.offset_above(10, 2 * m.ch), 2u);
    EXPECT_EQ(wrapped.offset_below(2, 2 * m.ch), 10u);
    EXPECT_EQ(wrapped.offset_above(2, 0), std::nullopt);
    EXPECT_EQ(wrapped.offset_below(10, 0), std::nullopt);

    // At a hard break the caret stays at the end of its line.
    const TextLayout hard = m.lay("ab\n\ncd", std::nullopt);
    EXPECT_EQ(hard.line_of(2), 0u);
    EXPECT_EQ(hard.line_of(3), 1u);
    EXPECT_EQ(hard.line_of(4), 2u);
    EXPECT_EQ(hard.offset_below(2, 2 * m.ch), 3u);
    EXPECT_EQ(hard.height(), 60);
}

TEST(TextLayout, SelectionRectanglesPerLine) {
    Mono m;
    const TextLayout wrapped = m.lay("aaa bbb ccc", 7.5f);
    const float ch = m.ch;
    EXPECT_EQ(wrapped.selection_rects({2, 9}),
              (std::vector<ui::Bounds>{{{2 * ch, 0}, {6 * ch, 20}}, {{0, 20}, {1 * ch, 20}}}));
    EXPECT_TRUE(wrapped.selection_rects({4, 4}).empty());
    // A selected line break shows as a sliver, an empty line too.
    const TextLayout hard = m.lay("ab\n\ncd", std::nullopt);
    EXPECT_EQ(hard.selection_rects({1, 5}),
              (std::vector<ui::Bounds>{
                  {{ch, 0}, {ch + 5, 20}}, {{0, 20}, {5, 20}}, {{0, 40}, {ch, 20}}}));
}

}  // namespace
}  // namespace platform::kit
