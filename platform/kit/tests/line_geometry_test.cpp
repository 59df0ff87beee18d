/*
 * Measures lines of text and checks the two directions of the mapping: from a byte offset to an x
 * position, and from an x position back to a byte offset. Expected widths come from the same text
 * system that the measuring uses, so the tests hold for whatever font is found. The cases cover
 * offsets inside a character, positions beyond either end, a long line and an empty one.
 */
#include "platform/kit/line_geometry.hpp"

#include <gtest/gtest.h>

#include "platform/ui/test_app.hpp"

namespace platform::kit {
namespace {

class LineGeometryTest : public ::testing::Test {
  protected:
    // Being declared first, it is built before the text system and destroyed after it.
    ui::TestApp app_;  // the Qt application that shaping needs
    ui::TextSystem text_system_;
    ui::TextStyle style_;
};

TEST_F(LineGeometryTest, BoundariesRunFromZeroToTheLineWidth) {
    std::string text = "Hello, w\u00f6rld";
    LineGeometry line = LineGeometry::measure(text, style_, text_system_);
    EXPECT_EQ(line.x_of(0), 0);
    EXPECT_FLOAT_EQ(line.width(), text_system_.line_width(text, style_));
    EXPECT_FLOAT_EQ(line.x_of(text.size()), line.width());
    // An offset past the end counts as the end.
    EXPECT_FLOAT_EQ(line.x_of(999), line.width());
    float previous = 0;
    for (std::size_t at = 1; at <= text.size(); at = next_grapheme(text, at)) {
        EXPECT_GT(line.x_of(at), previous) << at;
        previous = line.x_of(at);
        // At the end of the text next_grapheme stays where it is, so without this break the loop
        // would never finish.
        if (at == text.size()) break;
    }
    // Inside the two bytes of "ö" the caret stands before it.
    std::size_t o_umlaut = text.find("\u00f6");
    EXPECT_EQ(line.x_of(o_umlaut + 1), line.x_of(o_umlaut));
}

TEST_F(LineGeometryTest, APointerXGoesToTheNearestBoundary) {
    style_.family = "Menlo";  // monospace: every character has the same advance
    std::string text = "abcd";
    LineGeometry line = LineGeometry::measure(text, style_, text_system_);
    // With an advance of 10, x = 4 goes to offset 0 and x = 6 to offset 1, while 24.5 goes to 2
    // and 25.5 to 3. The switch lies halfway between two boundaries, and positions outside the
    // line go to its nearer end.
    float advance = line.width() / 4;
    ASSERT_GT(advance, 0);
    const std::pair<float, std::size_t> cases[] = {
        {-10, 0},
        {0, 0},
        {advance * 0.4f, 0},
        {advance * 0.6f, 1},
        {advance * 2.45f, 2},
        {advance * 2.55f, 3},
        {advance * 4, 4},
        {advance * 40, 4},
    };
    for (auto [x, offset] : cases) EXPECT_EQ(line.offset_at(x), offset) << x;
    EXPECT_NEAR(line.x_of(2), 2 * advance, 0.5f);
    auto [from, to] = line.span({1, 3});
    EXPECT_FLOAT_EQ(from, line.x_of(1));
    EXPECT_FLOAT_EQ(to, line.x_of(3));
}

TEST_F(LineGeometryTest, ClustersAreOneStep) {
    // In bytes, a is at 0, e at 1, its accent at 2 and 3, and b at 4, with the end at 5. Offsets 2
    // and 3 therefore lie inside one cluster.
    std::string text = "ae\u0301b";
    LineGeometry line = LineGeometry::measure(text, style_, text_system_);
    // The accent's bytes are no caret position: x there is the cluster's start.
    EXPECT_EQ(line.x_of(2), line.x_of(1));
    EXPECT_EQ(line.x_of(3), line.x_of(1));
    // Sweeps in half pixels to just past the end, so that no x can yield an offset inside the
    // cluster.
    for (float x = 0; x <= line.width() + 1; x += 0.5f) {
        std::size_t offset = line.offset_at(x);
        EXPECT_TRUE(offset == 0 || offset == 1 || offset == 4 || offset == 5) << x;
    }
}

TEST_F(LineGeometryTest, ALongLineMeasuredInPiecesStaysWithinAPixelOfTheWholeLine) {
    std::string text;
    while (text.size() < 3000)
        text += "Kerning, AV Wa To, and one verylongwordwithoutanyspacesinsideitatall ";
    LineGeometry line = LineGeometry::measure(text, style_, text_system_);
    EXPECT_NEAR(line.width(), text_system_.line_width(text, style_), 1.f);
    const std::size_t half = text.find(' ', 1500);
    EXPECT_NEAR(line.x_of(half), text_system_.line_width(text.substr(0, half), style_), 1.f);
    float previous = 0;
    // Walks byte by byte, which is enough for ASCII text. Positions may stand still but not step
    // back, not even where two measured pieces meet.
    for (std::size_t at = 1; at < text.size(); ++at) {
        EXPECT_GE(line.x_of(at), previous) << at;
        previous = line.x_of(at);
    }
}

TEST_F(LineGeometryTest, AnEmptyLineHasOnlyTheStart) {
    LineGeometry line = LineGeometry::measure("", style_, text_system_);
    EXPECT_EQ(line.width(), 0);
    EXPECT_EQ(line.offset_at(50), 0u);
    EXPECT_EQ(line.x_of(3), 0);
}

}  // namespace
}  // namespace platform::kit
