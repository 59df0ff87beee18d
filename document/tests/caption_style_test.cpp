/*
 * Checks how a caption style is read from and written to the extras of a Sequence, where it lies
 * as JSON under "caption_style". The strict reader falls back to the full default as soon as one
 * part is unreadable, while the reader for editing keeps the readable parts. Writing stores all
 * four fields, or removes the key when the style is the default.
 */
#include "document/caption_style.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_json.hpp"

namespace document {
namespace {

Sequence with_style(const std::string& text) {
    Sequence s = Sequence::create(1, "S", VideoFormat{});
    s.extras.insert("caption_style", json(text));
    return s;
}

TEST(CaptionStyle, AbsentIsTheDefault) {
    const CaptionStyle s = read_caption_style(Sequence::create(1, "S", VideoFormat{}));
    EXPECT_TRUE(s.is_default());
    EXPECT_EQ(s.size, 4.8);
    EXPECT_TRUE(s.boxed);
    EXPECT_EQ(s.box_color, (Rgba{0, 0, 0, 0.72f}));
    EXPECT_EQ(s.color, (Rgba{1, 1, 1, 1}));
}

TEST(CaptionStyle, ReadsAndNormalisesBothForms) {
    struct Case {
        std::string stored;
        CaptionStyle want;
    };
    // Sizes are held between 2 and 12. A colour part is clamped to 0..1, so -0.5 becomes 0 and 7
    // becomes 1, but a number too large for a float reads as 1 with either sign. The list form is
    // read by position, and missing entries at its end take their defaults.
    const std::vector<Case> cases = {
        {R"({"size":1})", {2.0, true, {0, 0, 0, 0.72f}, {1, 1, 1, 1}}},
        {R"({"size":40,"other":"x"})", {12.0, true, {0, 0, 0, 0.72f}, {1, 1, 1, 1}}},
        {R"({"box_color":[-0.5,7,1e39,-1e39]})", {4.8, true, {0, 1, 1, 1}, {1, 1, 1, 1}}},
        {R"([6,false])", {6.0, false, {0, 0, 0, 0.72f}, {1, 1, 1, 1}}},
        {R"([6,false,[1,0,0,1],[0,1,0,1]])", {6.0, false, {1, 0, 0, 1}, {0, 1, 0, 1}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(read_caption_style(with_style(c.stored)), c.want) << c.stored;
}

TEST(CaptionStyle, AnUnreadablePartSpoilsTheStyleButNotTheEditForm) {
    struct Case {
        std::string stored;
        CaptionStyle to_edit;
    };
    // A colour with three parts or a null part is dropped as a whole. A fifth list entry spoils
    // the strict reading but leaves the first four for editing.
    const std::vector<Case> cases = {
        {R"({"size":"big","boxed":false})", {4.8, false, {0, 0, 0, 0.72f}, {1, 1, 1, 1}}},
        {R"({"boxed":false,"box_color":[0,0,0]})", {4.8, false, {0, 0, 0, 0.72f}, {1, 1, 1, 1}}},
        {R"({"size":6,"box_color":[0,null,0,1]})", {6.0, true, {0, 0, 0, 0.72f}, {1, 1, 1, 1}}},
        {R"([6,false,[0,0,0,1],[1,1,1,1],5])", {6.0, false, {0, 0, 0, 1}, {1, 1, 1, 1}}},
        {R"(null)", {}},
        {R"("large")", {}},
    };
    for (const auto& c : cases) {
        const Sequence s = with_style(c.stored);
        EXPECT_TRUE(read_caption_style(s).is_default()) << c.stored;
        EXPECT_EQ(read_caption_style_to_edit(s), c.to_edit) << c.stored;
    }
}

TEST(CaptionStyle, WritingTheDefaultRemovesTheKeyAndOthersStoreAllFour) {
    Sequence s = with_style(R"({"size":6,"extra":1})");
    s.extras.insert("after", base::JsonValue::number(1.0));
    CaptionStyle style;
    style.boxed = false;
    write_caption_style(style, s);
    // The unknown "extra" is gone after writing, and 0.72f shows its float value widened to
    // double.
    EXPECT_EQ(
        base::write_json(*s.extras.find("caption_style")),
        R"({"size":4.8,"boxed":false,"box_color":[0.0,0.0,0.0,0.7200000286102295],"color":[1.0,1.0,1.0,1.0]})");
    // The rewritten key keeps its place ahead of "after".
    EXPECT_EQ(s.extras[0].key, "caption_style");
    write_caption_style(CaptionStyle{}, s);
    EXPECT_FALSE(s.extras.contains("caption_style"));
    EXPECT_EQ(s.extras.size(), 1u);
}

}  // namespace
}  // namespace document
