/*
 * Draws text layers through render_text_layer and checks the resulting pixels, partly against
 * pictures that hb-view and pango-view make of the same text and partly against positions worked
 * out from the font size. A test builds a LayerText with title, changes some fields and passes it
 * to draw, which uses one text context for the whole run. Both our float samples and the decoded
 * PNGs become a Coverage, the alpha alone, so the two sides are measured by the same code. The
 * comparisons need fc-match, hb-view, rsvg-convert and pango-view as well as the DejaVu fonts on
 * the machine.
 */
#include "compositor/text_layer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"
#include "shapes/image_node.hpp"
#include "text/font_collection.hpp"

namespace compositor {
namespace {

text::TextContext& context() {
    // The font scan runs on the first call only, and later tests reuse its result.
    static text::TextContext c(text::FontCollection::scan(text::system_font_sources()));
    return c;
}

raster::LayerText title(std::string s) {
    raster::LayerText t;
    t.text = std::move(s);
    t.family = "DejaVu Sans";
    t.size = 48;
    t.fill = {1, 1, 1, 1};
    // Far above the longest text used here, 2000 letters, so the whole text shows unless a test
    // lowers it.
    t.visible_chars = 1'000'000;
    return t;
}

// Works on a clone, so a test can change one field of its own text and draw it again.
std::optional<PlacedPicture> draw(const raster::LayerText& t, double scale = 1) {
    return render_text_layer(clone_text_run(t), context(), scale);
}

// A coverage picture: one value in 0..1 per pixel.
struct Coverage {
    int width = 0, height = 0;
    std::vector<double> a;

    double at(int x, int y) const {
        // Outside the picture there is no ink. This lets sample step over an edge and lets
        // pictures of different sizes be compared without clipping.
        return x < 0 || y < 0 || x >= width || y >= height ? 0 : a[std::size_t(y) * width + x];
    }
    // bilinear, between pixel centres
    double sample(double x, double y) const {
        // Rounds down rather than towards zero, so the weights stay in 0..1 left of the picture: x
        // = -0.25 gives x0 = -1 and fx = 0.75, which is three quarters of pixel 0.
        const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
        const double fx = x - x0, fy = y - y0;
        return (at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx) * (1 - fy) +
               (at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx) * fy;
    }
    // The mean pixel position weighted by coverage. It needs some ink, since an empty picture
    // divides 0 by 0 and gives NaN.
    std::array<double, 2> centroid() const {
        double sum = 0, sx = 0, sy = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                sum += at(x, y);
                sx += at(x, y) * x;
                sy += at(x, y) * y;
            }
        return {sx / sum, sy / sum};
    }
    double total() const {
        double sum = 0;
        for (double v : a) sum += v;
        return sum;
    }
    // the box of pixels at least half covered: x0, y0, x1, y1 (inclusive)
    std::array<int, 4> ink_box() const {
        // Starts inside out, so the first covered pixel sets all four sides. With no covered pixel
        // it stays that way, and ink_width is then minus the width rather than 0.
        std::array<int, 4> box{width, height, -1, -1};
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (at(x, y) >= 0.5)
                    box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x),
                           std::max(box[3], y)};
        return box;
    }
    int ink_width() const {
        const auto box = ink_box();
        // Both ends are inclusive: ink in columns 3 to 7 is 5 pixels wide.
        return box[2] - box[0] + 1;
    }
};

Coverage coverage_of(const PlacedPicture& p) {
    Coverage c;
    c.width = int(p.picture->width);
    c.height = int(p.picture->height);
    // Alpha is the fourth of each pixel's four floats and is already in 0..1, unlike the PNG
    // bytes, which have to be divided by 255.
    for (std::size_t i = 3; i < p.picture->samples.size(); i += 4)
        c.a.push_back(p.picture->samples[i]);
    return c;
}

// The alpha of a PNG.
Coverage coverage_of_png(std::string_view bytes) {
    const auto png = shapes::decode_image_data(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    // EXPECT rather than ASSERT, because ASSERT returns nothing and cannot stand in a function
    // with a result. A failed decode is recorded, and the caller gets a Coverage of size 0.
    EXPECT_TRUE(png);
    Coverage c;
    if (!png) return c;
    c.width = int(png->width);
    c.height = int(png->height);
    for (std::size_t i = 3; i < png->rgba.size(); i += 4) c.a.push_back(png->rgba[i] / 255.0);
    return c;
}

// HarfBuzz's own shaping and outlines of the text at `pixels` per em, from hb-view's SVG drawn by
// rsvg-convert (hb-view's PNG puts every glyph on a whole pixel).
Coverage hb_view_coverage(const std::string& text, int pixels) {
    // The format has no line feed, so the output can go straight between the quotes of the next
    // command.
    const auto font = base::test::run_command("fc-match -f '%{file}' 'DejaVu Sans'");
    // At 72 dots per inch a point is one pixel, so the font size carries over unscaled. The text
    // stands in single quotes in the shell and must not contain one.
    const auto run = base::test::run_command(
        "hb-view --font-size=" + std::to_string(pixels) +
        " --margin=0 --background=00000000 --foreground=FFFFFFFF -O svg '" + font.output + "' '" +
        text + "' | rsvg-convert --dpi-x 72 --dpi-y 72 -f png");
    EXPECT_EQ(run.status, 0);
    return coverage_of_png(run.output);
}

// pango-view's drawing of the text at `pixels` per em, unhinted.
Coverage pango_view_coverage(const std::string& font, const std::string& text, int pixels) {
    // Has to live until the return statement has read the PNG.
    base::test::ScratchDir scratch;
    const std::string png = (scratch / "text.png").string();
    // The size follows the family name in one font description, so a caller can add a style word
    // to the family, as the bold test does with " Bold".
    const auto run = base::test::run_command(
        "pango-view -q --dpi=72 --hinting=none --background=transparent --foreground=white "
        "--font='" +
        font + " " + std::to_string(pixels) + "' --text='" + text + "' -o '" + png + "'");
    EXPECT_EQ(run.status, 0) << font;
    return coverage_of_png(base::test::read_file(png));
}

TEST(RenderTextLayer, FillCoverageMatchesHbView) {
    raster::LayerText t = title("Lumora");
    t.size = 96;
    // 96 units at scale 2 is 192 pixels per em, the size asked of hb-view below.
    const auto p = draw(t, 2);
    ASSERT_TRUE(p);
    const Coverage ours = coverage_of(*p);
    const Coverage theirs = hb_view_coverage("Lumora", 192);
    // Stops here when the decode failed, before an empty picture reaches the centroid.
    ASSERT_GT(theirs.width, 0);

    const auto a = ours.ink_box(), b = theirs.ink_box();
    EXPECT_NEAR(a[2] - a[0], b[2] - b[0], 1);
    EXPECT_NEAR(a[3] - a[1], b[3] - b[1], 1);
    // laid over each other at their centres of ink, to the fraction of a pixel
    const auto ca = ours.centroid(), cb = theirs.centroid();
    // Shared ink over combined ink, with partly covered pixels counted in part: coverages of 0.5
    // and 0.7 add 0.5 to both and 0.7 to either. Identical pictures give 1.
    double both = 0, either = 0;
    for (int y = 0; y < ours.height; ++y)
        for (int x = 0; x < ours.width; ++x) {
            // Moves our centre of ink onto theirs, so different margins do not count as a
            // difference. The shift is seldom a whole number of pixels, hence the bilinear sample.
            const double u = ours.at(x, y), v = theirs.sample(x - ca[0] + cb[0], y - ca[1] + cb[1]);
            both += std::min(u, v);
            either += std::max(u, v);
        }
    EXPECT_GE(both / either, 0.98);
}

TEST(RenderTextLayer, SyntheticBoldWidensTheStrokesAsPangoViewDoes) {
    // a family with a regular face only: weight 700 asks for synthetic bold
    const std::string family = "DejaVu Math TeX Gyre";
    raster::LayerText t = title("l");
    t.family = family;
    t.size = 96;
    const auto regular = draw(t);
    t.weight = 700;
    const auto bold = draw(t);
    ASSERT_TRUE(regular && bold);
    const Coverage ours[] = {coverage_of(*regular), coverage_of(*bold)};
    const Coverage theirs[] = {pango_view_coverage(family, "l", 96),
                               pango_view_coverage(family + " Bold", "l", 96)};
    // wider by a 24th of the em: 4 pixels
    EXPECT_NEAR(ours[1].ink_width() - ours[0].ink_width(), 4, 1);
    EXPECT_NEAR(ours[1].ink_width(), theirs[1].ink_width(), 1);
    // Compares the ink added by the weight rather than the totals, so the regular glyph, which is
    // most of both, cannot hide a wrong stroke width.
    const double gained = ours[1].total() - ours[0].total(),
                 theirs_gained = theirs[1].total() - theirs[0].total();
    // Keeps the ratio below from dividing by zero or changing sign.
    ASSERT_GT(theirs_gained, 0);
    EXPECT_NEAR(gained / theirs_gained, 1, 0.1)
        << gained << " against pango-view's " << theirs_gained;
}

TEST(RenderTextLayer, NothingToDraw) {
    raster::LayerText t = title("AB");
    t.visible_chars = 0;
    EXPECT_FALSE(draw(t));
    raster::LayerText spaces = title("   ");
    // A background alone does not make a picture: with only spaces to show, the result is still
    // empty.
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
    // The hidden B and the empty paragraph must not enlarge the bounds, so the picture has the
    // same size as a lone A.
    EXPECT_EQ(a_only->picture->width, a->picture->width);
    EXPECT_EQ(a_only->picture->height, a->picture->height);
    t.visible_chars = 2;  // B is character 1: the line feeds are not counted
    const auto both = draw(t);
    ASSERT_TRUE(both);
    // The empty paragraph still takes up a line, so B stands two lines below A.
    EXPECT_GT(both->picture->height, 2 * a->picture->height);
}

TEST(RenderTextLayer, UnboxedRightAlignmentEndsAtZero) {
    raster::LayerText t = title("Lumora");
    t.align = raster::TextAlign::Right;
    const auto p = draw(t);
    ASSERT_TRUE(p);
    // Without a box the right end of the line is anchored at x = 0, so the text runs into negative
    // x.
    EXPECT_LT(p->origin[0], -100);
    // The origin is in layer units and the width in pixels, hence the division by the scale. The 2
    // units leave room for a soft edge.
    EXPECT_LE(p->origin[0] + p->picture->width / p->scale, 2.0);
}

// The layer's origin is the first baseline: an H stands on y = 0 and the next line's H 1.2 sizes
// lower, with a box or without, at any scale.
TEST(RenderTextLayer, TheFirstBaselineIsTheOrigin) {
    const struct {
        const char* text;
        std::optional<double> box_width;
        double scale;
        double bottom;  // layer units
    } rows[] = {
        {"H", std::nullopt, 1, 0},
        {"H", std::nullopt, 3, 0},
        {"H", 400.0, 1, 0},
        {"H\nH", std::nullopt, 2, 1.2 * 48},
    };
    for (const auto& row : rows) {
        raster::LayerText t = title(row.text);
        t.box_width = row.box_width;
        const auto p = draw(t, row.scale);
        ASSERT_TRUE(p) << row.text;
        const auto ink = coverage_of(*p).ink_box();
        // The last inked row is inclusive, so its lower edge is one further. At scale 3, an origin
        // of -40 and a last row of 119 give -40 + 120 / 3 = 0.
        const double bottom = p->origin[1] + (ink[3] + 1) / p->scale;
        // The tolerance is one pixel in layer units, so it tightens as the scale grows.
        EXPECT_NEAR(bottom, row.bottom, 1 / row.scale) << row.text << " at " << row.scale;
        // the first H's top: its cap height above the origin
        const double top = p->origin[1] + ink[1] / p->scale;
        // y grows downwards, so the top is negative: at size 48 it must lie between -48 and -28.8.
        EXPECT_LT(top, -0.6 * 48) << row.text;
        EXPECT_GT(top, -48) << row.text;
    }
}

TEST(RenderTextLayer, OutlineAndBackgroundWidenTheBounds) {
    const auto plain = draw(title("Lumora"), 3);
    raster::LayerText outlined = title("Lumora");
    outlined.outline = raster::TextOutline{{1, 0, 0, 1}, 2};
    const auto o = draw(outlined, 3);
    ASSERT_TRUE(plain && o);
    // Origins are in layer units, so the left edge moves out by 1 to 2 whatever the scale; in
    // pixels that is 3 to 6 here.
    EXPECT_GE(plain->origin[0] - o->origin[0], 1);
    EXPECT_LE(plain->origin[0] - o->origin[0], 2);
    EXPECT_GT(coverage_of(*o).total(), coverage_of(*plain).total());
    raster::LayerText boxed = title("Lumora");
    boxed.background = raster::TextBackground{{0, 0, 0.5f, 0.5f}, 4};
    const auto b = draw(boxed, 1);
    ASSERT_TRUE(b);
    // The background lies under the whole picture and text drawn over it can only raise the alpha.
    // 0.5 is exact in a float, so no tolerance is needed.
    for (std::size_t i = 3; i < b->picture->samples.size(); i += 4)
        ASSERT_GE(b->picture->samples[i], 0.5f);
}

TEST(RenderTextLayer, LongTitlesAreScaledToTheWidthLimit) {
    const auto p = draw(title(std::string(2000, 'W')), 4);
    ASSERT_TRUE(p);
    // At 192 pixels per em, 2000 wide letters would take hundreds of thousands of pixels. The
    // renderer lowers the scale instead and reports it in p->scale, which is the one to use when
    // placing the picture.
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
    // The text fill is white, with red equal to blue in every pixel, so a clear difference can
    // only come from a colour glyph.
    for (std::size_t i = 0; i + 3 < s.size(); i += 4) coloured |= std::abs(s[i] - s[i + 2]) > 0.2f;
    EXPECT_TRUE(coloured);
    // An emoji with no ordinary letter beside it must also count as something to draw.
    EXPECT_TRUE(draw(title("\xF0\x9F\x98\x80")));
}

}  // namespace
}  // namespace compositor
