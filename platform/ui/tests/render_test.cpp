// The scene and its pixels: the viewer's picture fit checked in the scene, the primitive
// sheet against its goldens, and pixel checks that need no golden.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>

#include "base/json_write.hpp"
#include "scene_marks.hpp"
#include "window_fixture.hpp"

namespace platform::ui {
namespace {

using testing::open_tree;

// Repeats the one pixel w * h times with no padding between rows, so a 16 x 9 image holds 576
// bytes. The result of from_rgba8 is dereferenced without a check, so the size and the buffer must
// agree.
std::shared_ptr<const Image> solid_image(std::uint32_t w, std::uint32_t h, std::array<std::uint8_t, 4> rgba) {
    std::vector<std::uint8_t> pixels;
    for (std::uint32_t i = 0; i < w * h; ++i) pixels.insert(pixels.end(), rgba.begin(), rgba.end());
    return *Image::from_rgba8(w, h, pixels, false);
}

// The viewer: the picture fitted into the canvas less a 12 px margin and centred in the whole
// canvas, with safe-area guides at 90 % and 80 %.
AnyElement viewer(std::shared_ptr<const Image> picture, Size frame) {
    // The paint closure runs after this function has returned, so it holds the picture and the
    // frame size by value. The 424 x 324 box leaves exactly 400 x 300 inside the margin, which
    // keeps the expected numbers round.
    return div().p(0).child(
        canvas([](Bounds, Window&, App&) { return 0; },
               [picture, frame](Bounds b, int&, Window& w, App&) {
                   // The floor of 1 keeps the scale positive when the box is 24 px or less on a
                   // side.
                   const Size avail{std::max(1.f, b.size.width - 24), std::max(1.f, b.size.height - 24)};
                   // The smaller ratio wins, so the frame fits both ways: for 1920 x 1080 in 400 x
                   // 300 the ratios are 0.208 and 0.278, and the picture becomes 400 x 225.
                   const float scale = std::min(avail.width / frame.width, avail.height / frame.height);
                   const Size size{frame.width * scale, frame.height * scale};
                   // Centring uses the whole box and not the available size, so the margin is not
                   // added twice: (424 - 400) / 2 = 12 and (324 - 225) / 2 = 49.5.
                   const Point offset{(b.size.width - size.width) * 0.5f, (b.size.height - size.height) * 0.5f};
                   const Bounds dest{b.origin + offset, size};
                   // The second rectangle is the clip; passing the destination itself cuts nothing
                   // off the picture.
                   w.paint_image(dest, dest, {}, picture);
                   // Each guide is a share of the fitted picture, not of the canvas, and is
                   // centred in it. At 0.9 it is 360 x 202.5, set in by 20 and 11.25 from the
                   // picture's corner, which puts it at 32, 60.75.
                   for (float k : {0.9f, 0.8f}) {
                       const Size g{size.width * k, size.height * k};
                       const Point at = b.origin + offset +
                                        Point{(size.width - g.width) * 0.5f, (size.height - g.height) * 0.5f};
                       w.paint_quad(Quad{{at, g}, {}, {}, Edges<float>::all(1), hsla(0, 0, 1, 0.6f), BorderStyle::Dashed});
                   }
               })
            .w(px(424)).h(px(324)));
}

// The image has 16 x 9 pixels but the frame is given as 1920 x 1080: the layout follows the frame
// passed in, not the pixel count of the image.
TEST(Scene, ViewerFitsThePictureAndItsGuides) {
    TestApp app;
    auto picture = solid_image(16, 9, {200, 40, 40, 255});
    TestWindow window = open_tree(app, {500, 400}, [&](Window&, App&) { return viewer(picture, {1920, 1080}); });
    auto images = window.scene().all<ImageQuad>();
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0]->dest, bounds(12, 49.5, 400, 225));
    // This compares pointers: the scene must hold the very image that was handed in, not an equal
    // copy.
    EXPECT_EQ(images[0]->image, picture);
    auto quads = window.scene().all<Quad>();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0]->bounds, bounds(32, 60.75, 360, 202.5));
    EXPECT_EQ(quads[0]->border_style, BorderStyle::Dashed);
    EXPECT_EQ(quads[0]->border_widths, Edges<float>::all(1));
    EXPECT_EQ(quads[0]->border_color, hsla(0, 0, 1, 0.6f));
    EXPECT_EQ(quads[1]->bounds.size, (Size{320, 180}));
}

// Opacities multiply down the tree, so the inner box ends at 0.5 * 0.5 = 0.25. A box that hides
// its overflow clips its children but not its own background, hence no mask on the first primitive
// and a 100 x 50 one on the 200 px wide child.
TEST(Scene, ClipsAndOpacityTravelWithThePrimitives) {
    TestApp app;
    TestWindow window = open_tree(app, {300, 200}, [](Window&, App&) {
        return div().id("clip").w(px(100)).h(px(50)).overflow_hidden().opacity(0.5f).bg(rgb(0x336699))
            .child(div().id("inner").w(px(200)).h(px(20)).bg(rgb(0xff0000)).opacity(0.5f))
            .child(div().invisible().w(px(10)).h(px(10)).bg(rgb(0x00ff00)));
    });
    const auto& primitives = window.scene().primitives();
    ASSERT_EQ(primitives.size(), 2u);  // the hidden box is laid out but not painted
    EXPECT_FALSE(primitives[0].content_mask);
    EXPECT_FLOAT_EQ(primitives[0].opacity, 0.5f);
    ASSERT_TRUE(primitives[1].content_mask);
    EXPECT_EQ(*primitives[1].content_mask, bounds(0, 0, 100, 50));
    EXPECT_FLOAT_EQ(primitives[1].opacity, 0.25f);
}

// What its content mask cuts away whole stays out of the scene, and the pixels are those of a
// tree without it: boxes and texts beyond an overflow-hidden box's sides, or beyond a nested
// one's inside it; what crosses a side stays.
TEST(Scene, WhatItsMaskCutsAwayWholeStaysOutAndThePixelsStay) {
    // The offsets count from the box the child is put in, the outer or the nested one. The last
    // field is the expectation, and it also decides which children the second tree is built from.
    struct Child {
        const char* name;
        float left, top;
        bool nested;  // in a 30 x 30 box at (60, 20) of the outer one, which clips it too
        bool shown;
    };
    const std::vector<Child> children = {
        {"inside", 10, 10, false, true},
        {"across the right side", 90, 10, false, true},
        {"across the top", 20, -10, false, true},
        {"beyond the right side", 130, 10, false, false},
        {"beyond the bottom", 10, 75, false, false},
        {"left of it", -40, 10, false, false},
        {"inside the nested box", 5, 5, true, true},
        {"beyond the nested box, inside the outer", 5, 45, true, false},
    };
    // Each child a 20 x 20 box of its own colour holding a text, in a 100 x 60 box that clips.
    const auto open = [&](TestApp& app, bool all) {
        // The tree closure refers to the list of children, which is declared before both windows
        // and so outlives them; the flag is copied because it is a parameter of this lambda.
        return open_tree(app, {300, 200}, [&children, all](Window&, App&) -> AnyElement {
            const auto child = [](std::size_t k, const Child& c) {
                return div().absolute().left(px(c.left)).top(px(c.top)).w(px(20)).h(px(20))
                    .bg(hsla(float(k) / 8, 0.8f, 0.5f, 1)).child("Ab");
            };
            Div outer = div().absolute().left(px(50)).top(px(40)).w(px(100)).h(px(60)).overflow_hidden()
                            .bg(rgb(0x202020)).text_size(12).line_height(16);
            Div nested = div().absolute().left(px(60)).top(px(20)).w(px(30)).h(px(30)).overflow_hidden();
            // The hue comes from the index in the full list, so a child keeps its colour in the
            // shorter tree and the two colour lists can be compared directly.
            for (std::size_t k = 0; k < children.size(); ++k) {
                if (!all && !children[k].shown) continue;
                if (children[k].nested) nested = std::move(nested).child(child(k, children[k]));
                else outer = std::move(outer).child(child(k, children[k]));
            }
            // The nested box is added last, so it paints after the outer box's direct children in
            // both trees.
            return div().size_full().relative_position().child(std::move(outer).child(std::move(nested)));
        });
    };
    TestApp app;
    TestWindow everything = open(app, true);
    TestWindow shown_only = open(app, false);
    // Reads the solid colour of each quad without checking that there is one. Only the outer box
    // and the children set a background here; a box added with a gradient or with borders alone
    // would break this.
    const auto colours = [](const TestWindow& window) {
        std::vector<Hsla> out;
        for (const Quad* quad : window.scene().all<Quad>()) out.push_back(*quad->background.solid);
        return out;
    };
    // Equal lists mean the same boxes in the same paint order. As each child has its own hue, a
    // box wrongly kept or dropped shows by its colour and not just by the count.
    EXPECT_EQ(colours(everything), colours(shown_only));
    EXPECT_EQ(everything.scene().all<GlyphRun>().size(), shown_only.scene().all<GlyphRun>().size());
    // Also checks each primitive by itself, so one that is cut away whole is caught even if both
    // trees had kept it.
    for (const Primitive& p : everything.scene().primitives()) EXPECT_FALSE(masked_away(p));
    for (const float scale : {1.f, 2.f}) {
        const PixmapDifference d = compare(everything.render(scale), shown_only.render(scale), 0);
        EXPECT_TRUE(d.same_size && d.differing == 0) << "at " << scale << "x: " << d.differing << " pixels differ";
    }
}

// The menu is declared before the tip but has the higher priority, so it must come last: the order
// follows priority, not the tree. The clipping parent has no background and adds no quad, which
// leaves three.
TEST(Scene, DeferredElementsPaintLastByPriorityAndEscapeClips) {
    TestApp app;
    TestWindow window = open_tree(app, {300, 200}, [](Window&, App&) {
        return div().flex_col()
            .child(div().id("clip").w(px(50)).h(px(50)).overflow_hidden().text_color(rgb(0x00ff00))
                       .child(deferred(div().id("menu").w(px(120)).h(px(80)).bg(rgb(0x0000ff))).priority(2))
                       .child(deferred(div().id("tip").w(px(10)).h(px(10)).bg(rgb(0xff0000))).priority(1)))
            .child(div().id("after").w(px(20)).h(px(20)).bg(rgb(0x00ff00)));
    });
    auto quads = window.scene().all<Quad>();
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_EQ(quads[0]->background.solid, rgb(0x00ff00));  // the tree first
    EXPECT_EQ(quads[1]->background.solid, rgb(0xff0000));  // then priority 1
    EXPECT_EQ(quads[2]->background.solid, rgb(0x0000ff));  // then priority 2
    // The menu is 120 x 80 inside a 50 x 50 box that hides its overflow, so a mask left on it
    // would cut it. Deferring changes when it paints and what clips it, not where it is laid out.
    const Primitive& menu = window.scene().primitives().back();
    EXPECT_FALSE(menu.content_mask);
    EXPECT_EQ(std::get<Quad>(menu.kind).bounds, bounds(0, 0, 120, 80));  // laid out in its place
}

// Each axis is decided on its own. At 380, 260 in a 400 x 300 window the 120 x 80 box would reach
// 500 and 340, so it flips to 380 - 120 = 260 and 260 - 80 = 180. Snapping moves it back just far
// enough instead: 400 - 120 = 280 and 300 - 80 = 220.
TEST(Scene, AnchoredBoxesFlipOrSnapInsideTheWindow) {
    struct Case {
        Point at;
        bool snap;
        Bounds expected;
    };
    const Case cases[] = {
        {{50, 40}, false, bounds(50, 40, 120, 80)},    // room to the right and below
        {{380, 260}, false, bounds(260, 180, 120, 80)},  // near the bottom-right: up and to the left
        {{380, 40}, false, bounds(260, 40, 120, 80)},
        {{380, 260}, true, bounds(280, 220, 120, 80)},  // snapped inside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at.x + c.at.y * 1000);
        TestApp app;
        TestWindow window = open_tree(app, {400, 300}, [&](Window&, App&) {
            auto box = anchored().position(c.at).child(div().id("menu").w(px(120)).h(px(80)).bg(rgb(0x222222)));
            if (c.snap) box = std::move(box).snap_to_window();
            // The 30 x 30 host hides its overflow and has no background: the box must escape the
            // clip, and its quad is the only one in the scene.
            return div().w(px(30)).h(px(30)).overflow_hidden().child(deferred(std::move(box)).priority(1));
        });
        auto quads = window.scene().all<Quad>();
        ASSERT_EQ(quads.size(), 1u) << base::write_json(window.dump());
        EXPECT_EQ(quads[0]->bounds, c.expected);
        // The bounds looked up by id must agree with those of the painted quad, so moving the box
        // moves both.
        EXPECT_EQ(testing::bounds_of(window, "menu"), (std::array<double, 4>{c.expected.left(), c.expected.top(), 120, 80}));
    }
}

// ---- the primitive sheet

const char* kIcon =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24" fill="none" )"
    R"(stroke="currentColor" stroke-width="2" stroke-linecap="round" stroke-linejoin="round">)"
    R"(<path d="M12 4v16"/><path d="M4 12h16"/><circle cx="12" cy="12" r="9"/></svg>)";

struct Theme {
    const char* name;
    Hsla background, surface, text, border;
};

// The light colours are repeated as literal channel values in SheetPixelsShowEachPrimitive; a
// change here needs those literals and the goldens changed with it. The dark theme is checked by
// its goldens alone.
const Theme kLight{"light", rgb(0xffffff), rgb(0xe8ecf2), rgb(0x1d2430), rgb(0x8a94a6)};
const Theme kDark{"dark", rgb(0x15181e), rgb(0x262b35), rgb(0xe6e9ef), rgb(0x5c6677)};

// The key must equal the path the sheet gives to its svg element, since this is the only asset
// there is.
std::unique_ptr<AssetSource> sheet_assets() {
    std::string icon = kIcon;
    return std::make_unique<MemoryAssets>(
        std::map<std::string, Bytes, std::less<>>{{"icons/plus-circle.svg", Bytes(icon.begin(), icon.end())}});
}

// The tests lean on this tree's structure: boxes are looked up by id below the sheet, the caption
// comes before the title, and there is one image, one icon and one path. Any visible change needs
// new goldens.
AnyElement primitive_sheet(const Theme& t, std::shared_ptr<const Image> tile) {
    // Fixed sizes that may not shrink keep the probes' offsets valid, such as 20 px down for the
    // middle of a cell. Six cells and five gaps take 6 * 60 + 5 * 12 = 420 px of the 456 between
    // the paddings.
    auto cell = [&](const char* id) { return div().id(id).w(px(60)).h(px(40)).flex_shrink_0(); };
    return div().id("sheet").size_full().bg(t.background).p(12).flex_col().gap(12).text_color(t.text)
        .child(div().flex_row().gap(12)
                   .child(cell("corners").bg(t.surface).rounded_corners({0, 8, 16, 4}))
                   .child(cell("border-1").border(1).border_color(t.border))
                   .child(cell("border-2").border(2).border_color(t.border).rounded(6))
                   .child(cell("dashed").border(1).border_dashed().border_color(t.text))
                   .child(cell("blur").bg(t.surface).rounded(8).shadow({{hsla(0, 0, 0, 0.5f), {0, 4}, 20, 0}}))
                   .child(cell("spread").bg(t.surface).shadow({{hsla(0.6f, 0.9f, 0.55f, 1), {0, 0}, 0, 1}})))
        .child(div().flex_row().gap(12).items_center()
                   .child(cell("gradient").bg(linear_gradient(90, rgb(0xff0000), rgb(0x0000ff))))
                   .child(div().id("caption").w(px(90)).text_size(12).line_height(16).font_weight(400).truncate()
                              .child("Caption text that is too long"))
                   .child(div().id("title").w(px(100)).text_size(13).line_height(18).font_weight(600).truncate()
                              .child("Title text that is too long"))
                   .child(svg().path("icons/plus-circle.svg").size(px(16))))
        .child(div().flex_row().gap(12)
                   .child(canvas([](Bounds, Window&, App&) { return 0; },
                                 [tile](Bounds b, int&, Window& w, App&) {
                                     // The tile reaches past its clip: only the left half shows.
                                     w.paint_image(b, bounds(b.left(), b.top(), b.size.width / 2, b.size.height), {}, tile);
                                 })
                              .w(px(60)).h(px(40)))
                   .child(canvas([](Bounds, Window&, App&) { return 0; },
                                 [t](Bounds b, int&, Window& w, App&) {
                                     // The apex is the second command, and the pixel test reads it
                                     // by that index; starting the triangle at another corner
                                     // would move the test's probes.
                                     Path triangle;
                                     triangle.move_to(b.origin + Point{0, b.size.height})
                                         .line_to(b.origin + Point{b.size.width / 2, 0})
                                         .line_to(b.origin + Point{b.size.width, b.size.height})
                                         .close();
                                     w.paint_path(std::move(triangle), t.text);
                                 })
                              .w(px(40)).h(px(40))));
}

std::filesystem::path golden_path(const std::string& name) {
    return std::filesystem::path(LUMORA_TEST_DATA) / "goldens" / (name + ".png");
}

// Draws the sheet in both themes at both scales, so there are four goldens, named like
// primitive-sheet-light@2x.
TEST(Render, PrimitiveSheetMatchesItsGoldens) {
    // Only the variable's presence counts: set to 0 or to nothing, it still rewrites the goldens.
    const bool update = std::getenv("LUMORA_UPDATE_GOLDENS") != nullptr;
    for (const Theme* theme : {&kLight, &kDark}) {
        for (float scale : {1.f, 2.f}) {
            const std::string name = std::string("primitive-sheet-") + theme->name + "@" + std::to_string(int(scale)) + "x";
            SCOPED_TRACE(name);
            TestApp app(0, sheet_assets());
            auto tile = solid_image(8, 8, {40, 180, 90, 255});
            WindowOptions options;
            options.size = {480, 200};
            TestWindow window = open_test_window<testing::TreeView>(app, options, [&](Window&, App& a) {
                return a.new_entity<testing::TreeView>([&](Context<testing::TreeView>&) {
                    return testing::TreeView{[theme, tile](Window&, App&) { return primitive_sheet(*theme, tile); }};
                });
            });
            // The window must know the scale before it draws, because the icon's mask is made at
            // device size while the scene is built. Rendering then has to use the same scale.
            window.set_scale(scale);
            window.draw();
            Pixmap pixels = window.render(scale);
            ASSERT_EQ(pixels.width, std::uint32_t(480 * scale));
            if (update) {
                // After writing, the test goes on to read the file back and compare, so an update
                // run still checks that the golden can be loaded.
                ASSERT_TRUE(write_png(pixels, golden_path(name)));
            }
            auto golden = read_png(golden_path(name));
            ASSERT_TRUE(golden) << golden.error();
            // The difference is computed only for the failure message; matches_golden gives the
            // verdict, with its own allowance for a few pixels that differ by more.
            PixmapDifference d = compare(pixels, *golden, 2);
            EXPECT_TRUE(matches_golden(pixels, *golden)) << d.differing << " pixels differ, by up to " << int(d.largest);
        }
    }
}

// Takes a point in logical pixels and truncates to the device pixel that holds it: 1.5 is pixel 1
// at scale 1 and pixel 3 at scale 2. The point must lie inside the pixmap.
Rgba8 at(const Pixmap& p, float x, float y, float scale) {
    return p.pixel(std::uint32_t(x * scale), std::uint32_t(y * scale));
}

TEST(Render, SheetPixelsShowEachPrimitive) {
    for (float scale : {1.f, 2.f}) {
        SCOPED_TRACE(scale);
        TestApp app(0, sheet_assets());
        auto tile = solid_image(8, 8, {40, 180, 90, 255});
        TestWindow window = open_tree(app, {480, 200}, [&](Window&, App&) { return primitive_sheet(kLight, tile); });
        window.set_scale(scale);
        window.draw();
        Pixmap p = window.render(scale);
        // Gives x, y, width and height in logical pixels, the order in which the probes below
        // index it.
        auto b = [&](const char* id) { return testing::bounds_of(window, std::string("sheet/") + id); };
        // Per-corner radii: the square corner is filled, the 16 px one is not.
        auto corners = b("corners");
        EXPECT_EQ(at(p, corners[0] + 0.5f, corners[1] + 0.5f, scale), (Rgba8{0xe8, 0xec, 0xf2, 255}));
        EXPECT_EQ(at(p, corners[0] + corners[2] - 1, corners[1] + corners[3] - 1, scale), (Rgba8{255, 255, 255, 255}));
        // Borders of 1 and 2 px: the second pixel column is border only for the 2 px one.
        auto b1 = b("border-1"), b2 = b("border-2");
        EXPECT_EQ(at(p, b1[0] + 1.5f, b1[1] + 20, scale), (Rgba8{255, 255, 255, 255}));
        EXPECT_EQ(at(p, b2[0] + 1.5f, b2[1] + 20, scale), (Rgba8{0x8a, 0x94, 0xa6, 255}));
        // A 90° gradient runs from red at the left to blue at the right.
        auto g = b("gradient");
        // Half a pixel in from either end the gradient has already mixed in a little of the other
        // colour, about 0.5 / 60 of it, so the checks are limits and not exact values.
        Rgba8 left = at(p, g[0] + 0.5f, g[1] + 20, scale), right = at(p, g[0] + g[2] - 0.5f, g[1] + 20, scale);
        EXPECT_GT(left.r, 240);
        EXPECT_LT(left.b, 15);
        EXPECT_GT(right.b, 240);
        EXPECT_LT(right.r, 15);
        // The blurred shadow darkens the background below its box; the spread ring is blue.
        auto blur = b("blur");
        // The probe is halfway along the box and 6 px under it, within reach of a shadow moved
        // down by 4 and blurred by 20. The range demands a visible but soft shadow without fixing
        // the blur's exact values.
        Rgba8 below = at(p, blur[0] + 30, blur[1] + blur[3] + 6, scale);
        EXPECT_LT(below.r, 250);
        EXPECT_GT(below.r, 150);
        auto spread = b("spread");
        // The ring is one pixel wide with no blur, so half a pixel outside the box is its middle.
        Rgba8 ring = at(p, spread[0] - 0.5f, spread[1] + 20, scale);
        EXPECT_GT(ring.b, ring.r + 100);
        // The shortened texts end with the ellipsis.
        auto runs = window.scene().all<GlyphRun>();
        ASSERT_EQ(runs.size(), 2u);
        for (const GlyphRun* run : runs) EXPECT_TRUE(run->line.text.ends_with("\u2026")) << run->line.text;
        EXPECT_EQ(runs[1]->style.weight, 600);
        // The icon is a mask in the text colour.
        auto sprites = window.scene().all<MonoSprite>();
        ASSERT_EQ(sprites.size(), 1u);
        EXPECT_EQ(sprites[0]->color, kLight.text);
        // The mask has one texel per device pixel, 16 at scale 1 and 32 at scale 2, so the icon is
        // not stretched when drawn.
        EXPECT_EQ(sprites[0]->mask->width(), std::uint32_t(16 * scale));
        // The clipped tile shows only its left half; the triangle fills its middle, not its corners.
        auto images = window.scene().all<ImageQuad>();
        ASSERT_EQ(images.size(), 1u);
        // The destination stays the full 60 px box although the clip covers only its first 30: 10
        // px from the left is shown, 10 px from the right is cut away.
        const Bounds tile_box = images[0]->dest;
        EXPECT_EQ(at(p, tile_box.left() + 10, tile_box.top() + 20, scale), (Rgba8{40, 180, 90, 255}));
        EXPECT_EQ(at(p, tile_box.right() - 10, tile_box.top() + 20, scale), (Rgba8{255, 255, 255, 255}));
        auto paths = window.scene().all<PathFill>();
        ASSERT_EQ(paths.size(), 1u);
        // The triangle is 40 wide and 40 high, so 30 px below the apex it reaches 15 px to each
        // side, and 2 px below only 1 px, which leaves the probe 18 px to the left on the
        // background.
        const Point apex = paths[0]->path.commands()[1].point;
        EXPECT_EQ(at(p, apex.x, apex.y + 30, scale), (Rgba8{0x1d, 0x24, 0x30, 255}));
        EXPECT_EQ(at(p, apex.x - 18, apex.y + 2, scale), (Rgba8{255, 255, 255, 255}));
    }
}

// A 2 x 2 box at 3, 5 covers 4 x 4 device pixels from 6, 10 at scale 2, one for each pixel of the
// image. Neighbours differ strongly, and red and blue run opposite ways, so smoothing, a shift by
// one pixel or swapped channels would all show.
TEST(Render, ImageOfTheBoxSizeTimesTheScaleIsDrawnPixelExact) {
    std::vector<std::uint8_t> checker;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const bool on = (x + y) % 2 == 0;
            checker.insert(checker.end(), {std::uint8_t(on ? 250 : 10), 20, std::uint8_t(on ? 30 : 240), 255});
        }
    }
    auto image = *Image::from_rgba8(4, 4, checker, false);
    Scene scene;
    scene.push({ImageQuad{bounds(3, 5, 2, 2), std::nullopt, {}, image, false}, std::nullopt, 1});
    Pixmap p = render_scene(scene, {10, 10}, 2, transparent_black());
    for (std::uint32_t y = 0; y < 4; ++y) {
        for (std::uint32_t x = 0; x < 4; ++x) {
            const std::uint8_t* src = &checker[(y * 4 + x) * 4];
            EXPECT_EQ(p.pixel(6 + x, 10 + y), (Rgba8{src[0], src[1], src[2], src[3]})) << x << "," << y;
        }
    }
}

// With a spread of 4 the shadow reaches from 16 to 64 around a box from 20 to 60. Nothing else is
// drawn, so white at 22 and 40 shows that the shadow itself leaves its box empty, while 18 lies in
// the band outside.
TEST(Render, ShadowsShowOnlyOutsideTheirBox) {
    for (float blur : {0.f, 12.f}) {
        SCOPED_TRACE(blur);
        Scene scene;
        scene.push({Shadow{bounds(20, 20, 40, 40), Corners<float>::all(6), {rgb(0x000000), {0, 0}, blur, 4}},
                    std::nullopt, 1});
        Pixmap p = render_scene(scene, {80, 80}, 1, white());
        EXPECT_EQ(p.pixel(40, 40), (Rgba8{255, 255, 255, 255}));
        EXPECT_EQ(p.pixel(22, 40), (Rgba8{255, 255, 255, 255}));
        EXPECT_LT(p.pixel(18, 40).r, 200);
    }
}

TEST(Render, GreyImagesKeepTheirAlphaAndOneSidedDashesStayOnTheirSide) {
    auto image = solid_image(2, 2, {255, 0, 0, 128});
    Scene scene;
    scene.push({ImageQuad{bounds(0, 0, 10, 10), std::nullopt, {}, image, true}, std::nullopt, 1});
    // The third width is the bottom one. With a border of 2, dashes and gaps are 8 px long: the
    // first dash covers x 20 to 28 and the gap 28 to 36, so 21 is inked and 31 is empty.
    scene.push({Quad{bounds(20, 0, 20, 20), {}, {}, {0, 0, 2, 0}, black(), BorderStyle::Dashed}, std::nullopt, 1});
    Pixmap p = render_scene(scene, {40, 20}, 1, transparent_black());
    Rgba8 grey = p.pixel(5, 5);
    EXPECT_NEAR(grey.a, 128, 1);
    EXPECT_EQ(grey.r, grey.g);
    EXPECT_EQ(grey.g, grey.b);
    // Only the bottom side is drawn, dashed.
    EXPECT_EQ(p.pixel(21, 1).a, 0);
    EXPECT_EQ(p.pixel(21, 10).a, 0);
    EXPECT_EQ(p.pixel(21, 19).a, 255);
    EXPECT_EQ(p.pixel(31, 19).a, 0);  // dashes and gaps are four border widths long
}

TEST(Render, PngRoundTripsAndComparisonHasATolerance) {
    Scene scene;
    scene.push({Quad{bounds(0, 0, 10, 10), {}, Background{rgb(0x204060), {}}, {}, {}, BorderStyle::Solid},
                std::nullopt, 1});
    // The 100 x 100 canvas makes the tolerance easy to count: 0.1 % is exactly 10 pixels.
    Pixmap a = render_scene(scene, {100, 100}, 1, white());
    const auto path = std::filesystem::temp_directory_path() / "lumora-render-roundtrip.png";
    ASSERT_TRUE(write_png(a, path));
    auto b = read_png(path);
    ASSERT_TRUE(b);
    EXPECT_TRUE(matches_golden(a, *b));
    EXPECT_EQ(compare(a, *b, 0).differing, 0u);
    // 0.1 % of the 10000 pixels may differ by more than 2/255; any may differ by 2.
    Pixmap c = a;
    // Flipping this bit changes blue by exactly 64 whatever its value, well past the tolerance of
    // 2. The green changes start at pixel 100, so they touch none of these ten, and no green value
    // there is low enough to wrap around.
    for (std::size_t i = 0; i < 10; ++i) c.bgra[i * 4] ^= 0x40;
    for (std::size_t i = 100; i < 5000; ++i) c.bgra[i * 4 + 1] -= 2;
    EXPECT_TRUE(matches_golden(c, a));
    // The eleventh strongly changed pixel goes past the allowance and must tip the verdict.
    c.bgra[10 * 4] ^= 0x40;
    EXPECT_FALSE(matches_golden(c, a));
    // A canvas one row shorter fails on its size, however alike the pixels are.
    EXPECT_FALSE(matches_golden(render_scene(scene, {100, 99}, 1, white()), a));
    EXPECT_FALSE(read_png(path.string() + ".missing"));
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace platform::ui

namespace platform::ui {
namespace {

// The primitive sheet under a moving playhead, a hover highlight and clips scrolled by an
// offset: frame after frame, the retained renderer's picture equals a full render, and a
// playhead step repaints only a sliver of the window.
TEST(Render, RetainedFramesEqualFullRendersAndRepaintOnlyWhatChanged) {
    // What may change between frames: the playhead's x, the index of the highlighted clip, with -1
    // for none, and how far the clips are moved to the left.
    struct Step {
        float playhead;
        int highlighted;
        float scroll;
    };
    // The steps move the playhead by whole and fractional pixels, switch the highlight with and
    // without a scroll, and end with a repeated frame in which nothing changes.
    const Step steps[] = {{10, -1, 0}, {14, -1, 0}, {15.5f, -1, 0}, {15.5f, 2, 0}, {200, 2, 0},
                          {200, 3, 30}, {201, 3, 30}, {201, -1, 90}, {400, -1, 90}, {400, -1, 90}};
    for (float scale : {1.f, 2.f}) {
        SCOPED_TRACE(scale);
        TestApp app(0, sheet_assets());
        auto tile = solid_image(8, 8, {40, 180, 90, 255});
        // The tree closure shares this object, so writing through the pointer changes what the
        // next build of the tree shows.
        auto step = std::make_shared<Step>(steps[0]);
        TestWindow window = open_tree(app, {480, 320}, [tile, step](Window&, App&) -> AnyElement {
            Div clips = div().id("clips").relative_position().h(px(60)).overflow_hidden();
            // Forty clips 50 px apart span 2000 px in a 480 px window, so most lie outside, and
            // scrolling brings some across the edges: at 90, clip 1 runs from -40 to 6.
            for (int i = 0; i < 40; ++i) {
                clips = std::move(clips).child(div()
                                                   .absolute()
                                                   .left(px(float(i) * 50 - step->scroll))
                                                   .top(px(4))
                                                   .w(px(46))
                                                   .h(px(40))
                                                   .rounded(4)
                                                   .bg(i == step->highlighted ? rgb(0xffcc00) : rgb(0x3b82f6))
                                                   .px(4)
                                                   .truncate()
                                                   .text_size(11)
                                                   .child("clip " + std::to_string(i)));
            }
            return div()
                .size_full()
                .relative_position()
                .bg(rgb(0xf6f6f7))
                .child(primitive_sheet(kLight, tile))
                .child(std::move(clips))
                .child(div().absolute().left(px(step->playhead)).top(px(0)).w(px(1.5f)).h_full().bg(rgb(0xd70a0f)));
        });
        window.set_scale(scale);
        // Lives across the steps on purpose, since its canvas from the last frame is what the next
        // one is built on. A new renderer for each step would have nothing to retain.
        SceneRenderer retained;
        for (const Step& s : steps) {
            *step = s;
            // The refresh and the settling must come before the scene is read, or both pictures
            // would show the previous step and agree without testing anything.
            window.window().refresh();
            window.settle();
            const Pixmap& kept = retained.render(window.scene(), window.window().viewport_size(), scale, transparent_black());
            const Pixmap full = window.render(scale);
            const PixmapDifference d = compare(kept, full, 0);
            EXPECT_TRUE(d.same_size);
            EXPECT_EQ(d.differing, 0u) << "playhead " << s.playhead;
        }
        // The playhead's step from 400 to 401 alone.
        *step = {401, -1, 90};
        window.window().refresh();
        window.settle();
        (void)retained.render(window.scene(), window.window().viewport_size(), scale, transparent_black());
        // The total is in device pixels, like the renderer's count. At scale 1 the bar's old and
        // new places cover about 3 columns of 320, or 960 pixels, against a limit of 5 % of
        // 153600, which is 7680.
        const double total = 480.0 * 320 * scale * scale;
        EXPECT_GT(retained.repainted_pixels(), 0u);
        EXPECT_LT(double(retained.repainted_pixels()), 0.05 * total);
    }
}

// Damage holds every changed pixel: exactly the rectangles' own while they are few, and only
// cells of the 16-pixel grid that one of them touches once there are many.
TEST(Render, DamageRegionHoldsEveryChangedPixel) {
    // The fixed seed gives the same rectangles on each run, so a failure can be repeated.
    std::mt19937 random(5);
    // 64 and 65 stand on either side of the count up to which the damage must be exact.
    for (const int count : {1, 3, 64, 65, 400}) {
        SCOPED_TRACE(count);
        std::vector<QRect> rects;
        QRegion exact;
        QRegion cells;
        for (int i = 0; i < count; ++i) {
            const QRect r(int(random() % 1500) - 20, int(random() % 900) - 20, 1 + int(random() % 40),
                          1 + int(random() % 300));
            rects.push_back(r);
            exact += r;
            // Rounds down to a multiple of 16 for negative values too, which occur because
            // rectangles may start at -20: -5 gives -16, where plain truncation would give 0.
            const auto down = [](int v) { return v - (v % 16 + 16) % 16; };
            // QRect's right and bottom are the last column and row inside it, so the end of a cell
            // is its start plus 15: a right edge of 20 extends to 31.
            cells += QRect(QPoint(down(r.left()), down(r.top())),
                           QPoint(down(r.right()) + 15, down(r.bottom()) + 15));
        }
        const QRegion damage = damage_region(rects);
        // The two checks bound the damage from both sides: nothing that changed is missing, and
        // nothing lies outside the touched cells, so returning the whole canvas would not pass.
        EXPECT_TRUE((exact - damage).isEmpty());
        EXPECT_TRUE((damage - cells).isEmpty());
        if (count <= 64) {
            EXPECT_EQ(damage, exact);
        }
    }
}

}  // namespace
}  // namespace platform::ui
