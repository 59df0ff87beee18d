#include "compositor/text_layer.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "text/font_collection.hpp"

namespace compositor {
namespace {

text::TextContext& context() {
    static text::TextContext c(text::FontCollection::scan(text::system_font_sources()));
    return c;
}

raster::LayerText title(std::string s) {
    raster::LayerText t;
    t.text = std::move(s);
    t.family = "DejaVu Sans";
    t.size = 48;
    t.fill = {1, 1, 1, 1};
    t.visible_chars = 1'000'000;
    return t;
}

std::optional<PlacedPicture> draw(const raster::LayerText& t, double scale = 1) {
    return render_text_layer(clone_text_run(t), context(), scale);
}

double inked(const PlacedPicture& p) {
    double sum = 0;
    for (std::size_t i = 3; i < p.picture->samples.size(); i += 4) sum += p.picture->samples[i];
    return sum;
}

TEST(RenderTextLayer, NothingToDraw) {
    raster::LayerText t = title("AB");
    t.visible_chars = 0;
    EXPECT_FALSE(draw(t));
    raster::LayerText spaces = title("   ");
    spaces.background = raster::TextBackground{{0, 0, 0, 1}, 4};
    EXPECT_FALSE(draw(spaces));
    EXPECT_FALSE(draw(title("")));
}

TEST(RenderTextLayer, VisibleCharactersCountAcrossParagraphs) {
    raster::LayerText t = title("A\n\nB");
    t.visible_chars = 1;
    const auto a_only = draw(t);
    const auto a = draw(title("A"));
    ASSERT_TRUE(a_only && a);
    EXPECT_EQ(a_only->picture->width, a->picture->width);
    EXPECT_EQ(a_only->picture->height, a->picture->height);
    t.visible_chars = 2;  // B is character 1: the line feeds are not counted
    const auto both = draw(t);
    ASSERT_TRUE(both);
    EXPECT_GT(both->picture->height, 2 * a->picture->height);
}

TEST(RenderTextLayer, UnboxedRightAlignmentEndsAtZero) {
    raster::LayerText t = title("Lumora");
    t.align = raster::TextAlign::Right;
    const auto p = draw(t);
    ASSERT_TRUE(p);
    EXPECT_LT(p->origin[0], -100);
    EXPECT_LE(p->origin[0] + p->picture->width / p->scale, 2.0);
}

TEST(RenderTextLayer, OutlineAndBackgroundWidenTheBounds) {
    const auto plain = draw(title("Lumora"), 3);
    raster::LayerText outlined = title("Lumora");
    outlined.outline = raster::TextOutline{{1, 0, 0, 1}, 2};
    const auto o = draw(outlined, 3);
    ASSERT_TRUE(plain && o);
    EXPECT_GE(plain->origin[0] - o->origin[0], 1);
    EXPECT_LE(plain->origin[0] - o->origin[0], 2);
    EXPECT_GT(inked(*o), inked(*plain));
    raster::LayerText boxed = title("Lumora");
    boxed.background = raster::TextBackground{{0, 0, 0.5f, 0.5f}, 4};
    const auto b = draw(boxed, 1);
    ASSERT_TRUE(b);
    for (std::size_t i = 3; i < b->picture->samples.size(); i += 4)
        ASSERT_GE(b->picture->samples[i], 0.5f);
}

TEST(RenderTextLayer, LongTitlesAreScaledToTheWidthLimit) {
    const auto p = draw(title(std::string(2000, 'W')), 4);
    ASSERT_TRUE(p);
    EXPECT_LE(p->picture->width, 16384u);
    EXPECT_LT(p->scale, 4);
}

TEST(RenderTextLayer, ColourEmojiDraw) {
    const auto hi = draw(title("Hi"));
    const auto emoji = draw(title("Hi \xF0\x9F\x98\x80"));
    ASSERT_TRUE(hi && emoji);
    EXPECT_GT(emoji->picture->width, hi->picture->width + 30);
    // the emoji's own colours: somewhere red and blue differ
    bool coloured = false;
    const auto& s = emoji->picture->samples;
    for (std::size_t i = 0; i + 3 < s.size(); i += 4) coloured |= std::abs(s[i] - s[i + 2]) > 0.2f;
    EXPECT_TRUE(coloured);
    EXPECT_TRUE(draw(title("\xF0\x9F\x98\x80")));
}

}  // namespace
}  // namespace compositor
