// Images, image fitting and SVG rasters.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include "platform/ui/svg_raster.hpp"
#include "window_fixture.hpp"

namespace platform::ui {
namespace {

using testing::open_tree;

// Pairs an image's size with its BGRA bytes, so that the tests can read single colours back
// through pixel().
Pixmap as_pixmap(const Image& image) { return {image.width(), image.height(), image.bgra()}; }

TEST(Image, BuffersArePremultipliedWithUniqueIds) {
    // Two pixels in R, G, B, A order: red at alpha 128, then opaque green.
    const std::vector<std::uint8_t> rgba{255, 0, 0, 128, 0, 255, 0, 255};
    auto straight = Image::from_rgba8(2, 1, rgba, false);
    ASSERT_TRUE(straight);
    // Storage swaps red and blue and multiplies colour by alpha: 255 * 128 / 255 = 128, so the
    // half-clear red is held as 0, 0, 128, 128. Green at alpha 255 keeps its full value.
    EXPECT_EQ((*straight)->bgra(), (std::vector<std::uint8_t>{0, 0, 128, 128, 0, 255, 0, 255}));
    const std::vector<std::uint8_t> bgra{10, 20, 30, 255};
    auto logo = Image::from_bgra8(1, 1, bgra, false);
    ASSERT_TRUE(logo);
    // An opaque pixel that is already in BGRA order comes through unchanged, as multiplying by 255
    // / 255 alters nothing.
    EXPECT_EQ((*logo)->bgra(), bgra);
    // Ids grow with creation, across both factory functions.
    EXPECT_GT((*logo)->id(), (*straight)->id());
    // 3x3 pixels at 4 bytes each need 36 bytes, and only 8 are given. The size mismatch comes back
    // as an error value and no image is made.
    auto wrong = Image::from_rgba8(3, 3, rgba, true);
    ASSERT_FALSE(wrong);
    EXPECT_EQ(wrong.error(), "image buffer of 8 bytes does not hold 3x3 pixels");
}

TEST(Image, FitsFillCoverAndContain) {
    const Bounds box = bounds(0, 0, 100, 50);
    EXPECT_EQ(fit_image(box, {200, 200}, ObjectFit::Fill), box);
    // Contain takes the smaller scale, min(100/200, 50/200) = 0.25. The 50x50 result is centred,
    // which puts its left edge at (100 - 50) / 2 = 25.
    EXPECT_EQ(fit_image(box, {200, 200}, ObjectFit::Contain), bounds(25, 0, 50, 50));
    // Cover takes the larger scale, 0.5. The 100x100 result is taller than the box, so centring
    // gives a negative top: (50 - 100) / 2 = -25.
    EXPECT_EQ(fit_image(box, {200, 200}, ObjectFit::Cover), bounds(0, -25, 100, 100));
    // Here the width is the limit: 400x100 at 0.25 is 100x25, and half of the spare 25 is left
    // above it, so the offset has to stay fractional.
    EXPECT_EQ(fit_image(box, {400, 100}, ObjectFit::Contain), bounds(0, 12.5, 100, 25));

    TestApp app;
    auto picture = *Image::from_rgba8(2, 2, std::vector<std::uint8_t>(16, 200), false);
    TestWindow window = open_tree(app, {300, 200}, [&](Window&, App&) {
        return div().p(10).child(img(picture).object_fit(ObjectFit::Cover).w(px(100)).h(px(50)).rounded(8));
    });
    auto images = window.scene().all<ImageQuad>();
    ASSERT_EQ(images.size(), 1u);
    // The padding puts the element at 10, 10 and Cover adds its -25, hence a top of -15. The
    // picture keeps its whole fitted size, and the clip and radii carry the element's own box,
    // which cuts off the overflow.
    EXPECT_EQ(images[0]->dest, bounds(10, -15, 100, 100));
    EXPECT_EQ(images[0]->clip, bounds(10, 10, 100, 50));
    EXPECT_EQ(images[0]->radii, Corners<float>::all(8));
}

// Encodes a 4x4 image of one colour as a PNG in memory and returns it as base64, ready to be put
// into a data URI.
std::string png_base64(QColor color) {
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toBase64().toStdString();
}

// A logo drawn the way the program's is: a vertical gradient in user space, a drop shadow
// filter, a rotated group, rounded rectangles and an embedded PNG.
std::string logo_svg() {
    // The tests sample fixed pixels of this drawing, so its geometry and their coordinates must
    // change together. The main rectangle covers x 12 to 52 and y 8 to 48, the white square is
    // turned about its own centre at 32, 28, and the PNG fills the 8x8 bottom left corner.
    return R"svg(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" viewBox="0 0 64 64">)svg"
           R"svg(<defs><linearGradient id="g" x1="0" y1="8" x2="0" y2="48" gradientUnits="userSpaceOnUse">)svg"
           R"svg(<stop offset="0" stop-color="#ff8000"/><stop offset="1" stop-color="#8000ff"/></linearGradient>)svg"
           R"svg(<filter id="s" x="-50%" y="-50%" width="200%" height="200%">)svg"
           R"svg(<feGaussianBlur in="SourceAlpha" stdDeviation="2"/><feOffset dx="0" dy="6" result="b"/>)svg"
           R"svg(<feMerge><feMergeNode in="b"/><feMergeNode in="SourceGraphic"/></feMerge></filter></defs>)svg"
           R"svg(<g filter="url(#s)"><rect x="12" y="8" width="40" height="40" rx="10" fill="url(#g)"/></g>)svg"
           R"svg(<g transform="rotate(45 32 28)"><rect x="27" y="23" width="10" height="10" rx="2" fill="#ffffff"/></g>)svg"
           R"svg(<image x="0" y="56" width="8" height="8" xlink:href="data:image/png;base64,)svg" +
           png_base64(QColor(0, 200, 0)) + R"svg("/></svg>)svg";
}

TEST(Svg, FullColourDocumentKeepsGradientFilterTransformAndImage) {
    const std::string doc = logo_svg();
    // Rasterizing the 64-unit view box at 64x64 makes one SVG unit one pixel, so the coordinates
    // below can be read straight from the markup.
    auto raster = rasterize_svg(std::span(reinterpret_cast<const std::uint8_t*>(doc.data()), doc.size()), 64, 64);
    ASSERT_TRUE(raster) << raster.error();
    Pixmap p = as_pixmap(**raster);
    // Column 20 is inside the rectangle but left of the white square. Row 10 is about 6% down the
    // gradient, near #ff8000, and row 46 about 96% down, near #8000ff.
    Rgba8 top = p.pixel(20, 10), bottom = p.pixel(20, 46);
    EXPECT_GT(top.r, 200);
    EXPECT_LT(top.b, 80);
    EXPECT_GT(bottom.b, 180);
    EXPECT_LT(bottom.g, 60);
    // The shadow falls below the shape, where the shape itself is not.
    Rgba8 shadow = p.pixel(32, 51);
    // The rectangle ends at y = 48 and its shadow is moved down by 6, so row 51 holds shadow
    // alone. It is blurred from the source's alpha, which is why it has opacity but hardly any
    // red.
    EXPECT_GT(shadow.a, 40);
    EXPECT_LT(shadow.r, 40);
    EXPECT_EQ(p.pixel(32, 28), (Rgba8{255, 255, 255, 255}));
    // Rotated by 45°, the square reaches past its own unrotated edge at y = 23.
    auto whitish = [](Rgba8 c) { return c.r > 240 && c.g > 240 && c.b > 240; };
    // Half the diagonal of the 10x10 square is about 7.1, so its upper corner, even rounded, rises
    // above y = 22 at x = 32. At x = 36 that row is already outside the slanted edge and shows the
    // gradient.
    EXPECT_TRUE(whitish(p.pixel(32, 22)));
    EXPECT_FALSE(whitish(p.pixel(36, 22)));
    EXPECT_EQ(p.pixel(4, 60), (Rgba8{0, 200, 0, 255}));
    // Nothing is drawn here, so the raster's background stays transparent.
    EXPECT_EQ(p.pixel(1, 1).a, 0);

    const std::string broken = "<svg";
    // An unfinished tag is reported as an error value whose text begins with a fixed prefix; only
    // that prefix is compared.
    auto bad = rasterize_svg(std::span(reinterpret_cast<const std::uint8_t*>(broken.data()), broken.size()), 16, 16);
    ASSERT_FALSE(bad);
    EXPECT_TRUE(bad.error().starts_with("could not read SVG: ")) << bad.error();
    EXPECT_FALSE(rasterize_svg({}, 0, 16));
}

TEST(Svg, IconsAreTintedMasksCachedPerPathAndSize) {
    // One horizontal stroke, 2 units thick, at y = 12 of a 24-unit box. Drawn at 16 pixels it is
    // centred on y = 8 and about 1.3 pixels thick.
    const std::string icon = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none" stroke="currentColor" stroke-width="2"><path d="M4 12h16"/></svg>)";
    TestApp app(0, std::make_unique<MemoryAssets>(std::map<std::string, Bytes, std::less<>>{
                       {"icons/minus.svg", Bytes(icon.begin(), icon.end())}}));
    // Four cases in one row: a tint inherited from the text colour, a tint of its own, a path with
    // no asset, and the same file drawn in full colour.
    TestWindow window = open_tree(app, {200, 100}, [](Window&, App&) {
        return div().flex_row().text_color(rgb(0x3366cc))
            .child(svg().path("icons/minus.svg").size(px(16)))
            .child(svg().path("icons/minus.svg").size(px(16)).color(rgb(0xcc0000)))
            .child(svg().path("icons/none.svg").size(px(16)))
            .child(svg().path("icons/minus.svg").full_color().size(px(24)));
    });
    auto sprites = window.scene().all<MonoSprite>();
    // Just the two tinted icons become mono sprites. The missing asset paints nothing, and the
    // full-colour icon is painted as an image quad instead.
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_EQ(sprites[0]->color, rgb(0x3366cc));
    EXPECT_EQ(sprites[1]->color, rgb(0xcc0000));
    // The sprites differ in colour but hold the same mask: the tint is kept on the sprite, so one
    // raster serves both.
    EXPECT_EQ(sprites[0]->mask, sprites[1]->mask);
    ASSERT_EQ(window.scene().all<ImageQuad>().size(), 1u);
    Pixmap p = window.render(1, white());
    Rgba8 stroke = p.pixel(8, 8);
    // The stroke covers only part of this pixel's height, so the blue tint is mixed with the white
    // background. The check therefore compares channels and does not ask for the exact colour.
    EXPECT_GT(stroke.b, stroke.r + 60);
    EXPECT_EQ(p.pixel(8, 1), (Rgba8{255, 255, 255, 255}));
    window.set_scale(2);
    window.draw();
    // The mask is made in device pixels: 16 logical pixels at scale 2 need a mask 32 wide. The
    // scene has to be drawn again before it holds the new one.
    EXPECT_EQ(window.scene().all<MonoSprite>()[0]->mask->width(), 32u);
}

}  // namespace
}  // namespace platform::ui
