/*
 * Checks the bounds that a canvas records and the pictures, guides and timeline ops painted on it.
 * Small views wrap one canvas each and hand it the data under test through captured copies. The
 * bounds test counts stores and requested frames, the viewer test reads quads out of the window's
 * scene, and the timeline test renders pixels and compares them with an empty canvas. Where a view
 * holds shared pointers, the copies made by render point at the same cells as the test's own,
 * which is how results come back out.
 */
#include "vantor_app/editor/views/canvas_paint.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "platform/ui/canvas.hpp"
#include "platform/ui/div.hpp"
#include "platform/ui/test_app.hpp"
#include "platform/ui/test_window.hpp"
#include "ui/theme/advanced_mode.hpp"

namespace vantor_app::editor {
namespace {

namespace pui = platform::ui;

// Compares with gtest's float tolerance of four units in the last place and does not stop on a
// failure, so one call reports each value that is off.
void expect_bounds(const pui::Bounds& b, float x, float y, float w, float h) {
    EXPECT_FLOAT_EQ(b.origin.x, x);
    EXPECT_FLOAT_EQ(b.origin.y, y);
    EXPECT_FLOAT_EQ(b.size.width, w);
    EXPECT_FLOAT_EQ(b.size.height, h);
}

// The guides shrink about the centre: 90 % of 400 x 225 is 360 x 202.5, leaving 20 and 11.25 on
// each side, so the first starts at 12 + 20 = 32 and 49.5 + 11.25 = 60.75. For 80 % the margins
// are 40 and 22.5.
TEST(ViewerGuides, NinetyAndEightyPercentCentredOnThePicture) {
    const auto guides = safe_area_guides({{12, 49.5f}, {400, 225}});
    expect_bounds(guides[0], 32, 60.75f, 360, 202.5f);
    expect_bounds(guides[1], 52, 72, 320, 180);
}

// A canvas whose prepaint records its bounds in a cell, as the timeline and the viewer do.
struct Recorder {
    // The three members are shared pointers, so the closure built by render and the test work on
    // the same bounds, count and override although the closure captures copies.
    SharedBounds cell = std::make_shared<std::optional<pui::Bounds>>();
    std::shared_ptr<int> stored = std::make_shared<int>(0);
    // While this holds a value it replaces the laid-out bounds, which lets the test feed in a NaN
    // or a signed zero without changing the layout.
    std::shared_ptr<std::optional<pui::Bounds>> forced =
        std::make_shared<std::optional<pui::Bounds>>();
    // The result of record_canvas_bounds is added to the count, which therefore gives the number
    // of stores over the draws so far.
    pui::AnyElement render(pui::Window&, pui::Context<Recorder>&) {
        return pui::div()
            .size_full()
            .child(pui::canvas(
                       [cell = cell, stored = stored, forced = forced](pui::Bounds b,
                                                                       pui::Window& w, pui::App&) {
                           *stored += record_canvas_bounds(cell, forced->value_or(b), w);
                       },
                       nullptr)
                       .size_full())
            .into_element();
    }
};

// A changed bound is stored and asks for another frame, an unchanged one does neither; otherwise
// the window would redraw without end. The count runs 1, 1, 2, 2, 3, 4 over the steps below.
TEST(CanvasBounds, EqualBoundsRefreshOnceAndANaNSettles) {
    pui::TestApp test;
    std::optional<pui::Entity<Recorder>> view;
    auto window = pui::open_test_window<Recorder>(test, {}, [&](pui::Window&, pui::App& a) {
        view = a.new_entity<Recorder>([](pui::Context<Recorder>&) { return Recorder{}; });
        return *view;
    });
    const Recorder& r = test.app().read(*view);
    window.settle();
    EXPECT_EQ(*r.stored, 1) << "the first bounds are stored once";
    EXPECT_FALSE(window.frame_requested());
    window.draw();
    EXPECT_EQ(*r.stored, 1) << "the same bounds again ask for no frame";
    EXPECT_FALSE(window.frame_requested());

    // NaN compares unequal to itself, so a plain float comparison would see a change on each draw
    // and the window could not settle.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    *r.forced = pui::Bounds{{0, nan}, {100, 100}};
    window.draw();
    EXPECT_EQ(*r.stored, 2);
    EXPECT_EQ(window.settle(), 1) << "one more frame, then a NaN bound settles";
    EXPECT_EQ(*r.stored, 2);
    EXPECT_TRUE(std::isnan((*r.cell)->origin.y));
    *r.forced = pui::Bounds{{0, -0.f}, {100, 100}};
    // This store comes from y going from NaN to minus zero. The next one is the stricter case, as
    // -0.f == 0.f holds for floats and would hide the change.
    window.draw();
    EXPECT_EQ(*r.stored, 3);
    *r.forced = pui::Bounds{{0, 0.f}, {100, 100}};
    window.draw();
    EXPECT_EQ(*r.stored, 4) << "minus zero and zero differ in their bits";
}

// The viewer's canvas over a 1920 x 1080 frame, 424 x 324 at the origin.
struct Viewer {
    // The paint closure gets a copy, but the bounds member is a shared cell, so the test can read
    // what painting recorded.
    ViewerPaint paint;
    pui::AnyElement render(pui::Window&, pui::Context<Viewer>&) {
        return pui::div()
            .size_full()
            .child(pui::canvas([](pui::Bounds, pui::Window&, pui::App&) {},
                               [paint = paint](pui::Bounds b, bool&, pui::Window& w, pui::App& a) {
                                   paint_viewer_picture(b, paint, w, a);
                               })
                       .w(pui::px(424))
                       .h(pui::px(324)))
            .into_element();
    }
};

std::shared_ptr<const pui::Image> grey_frame() {
    // Four bytes a pixel make 16 x 9 x 4 = 576, each 128, so the picture is about half transparent
    // as well as grey.
    const std::vector<std::uint8_t> pixels(16 * 9 * 4, 128);
    return *pui::Image::from_rgba8(16, 9, pixels, true);
}

TEST(ViewerPaint, PictureAndDashedGuidesOnlyWithSafeAreasInTheAdvancedMode) {
    // The guides need the three flags together: the first row has them set, and each later row
    // switches one of them off.
    struct Case {
        bool safe_areas;
        bool advanced;
        bool frame;
        std::size_t guides;
    };
    const Case cases[]{{true, true, true, 2},
                       {true, false, true, 0},
                       {false, true, true, 0},
                       {true, true, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.safe_areas << c.advanced << c.frame);
        pui::TestApp test;
        ui::set_advanced_mode(c.advanced, test.app());
        ViewerPaint paint{std::make_shared<std::optional<pui::Bounds>>(), std::nullopt,
                          grey_frame(), c.safe_areas};
        // The image is given in each case. Without a frame size the viewer has no proportions to
        // fit it to, and neither picture nor guides may appear.
        if (c.frame) paint.frame_size = std::pair<std::uint32_t, std::uint32_t>{1920, 1080};
        auto window = pui::open_test_window<Viewer>(test, {}, [&](pui::Window&, pui::App& a) {
            return a.new_entity<Viewer>([&](pui::Context<Viewer>&) { return Viewer{paint}; });
        });
        window.resize({424, 324});
        window.settle();
        // The view's prepaint closure is empty, so it is paint_viewer_picture that fills this
        // cell.
        ASSERT_TRUE(*paint.bounds) << "the bounds are recorded with or without a frame";
        const auto images = window.scene().all<pui::ImageQuad>();
        ASSERT_EQ(images.size(), c.frame ? 1u : 0u);
        // A margin of 12 on each side leaves 400 of the 424 width; at 16:9 that is 225 high, and
        // (324 - 225) / 2 = 49.5 centres it.
        if (c.frame) expect_bounds(images[0]->dest, 12, 49.5f, 400, 225);
        // The scene may hold other quads, so the guides are picked out by their dashed border.
        std::vector<const pui::Quad*> guides;
        for (const pui::Quad* q : window.scene().all<pui::Quad>())
            if (q->border_style == pui::BorderStyle::Dashed) guides.push_back(q);
        // Ends the test before the indexing below if a guide is missing.
        ASSERT_EQ(guides.size(), c.guides);
        if (c.guides == 0) continue;
        expect_bounds(guides[0]->bounds, 32, 60.75f, 360, 202.5f);
        expect_bounds(guides[1]->bounds, 52, 72, 320, 180);
        for (const pui::Quad* guide : guides) {
            EXPECT_EQ(guide->border_color, pui::hsla(0, 0, 1, 0.6f));
            EXPECT_EQ(guide->border_widths, pui::Edges<float>::all(1));
            EXPECT_FALSE(guide->background.is_visible());
        }
    }
}

// A 40 x 40 window whose canvas, 20 x 20 at (10, 10), paints a timeline draw list at its origin.
struct TimelineCanvas {
    std::vector<timeline::TimelineDrawOp> ops;
    pui::AnyElement render(pui::Window&, pui::Context<TimelineCanvas>&) {
        return pui::div()
            .size_full()
            .child(pui::canvas([](pui::Bounds, pui::Window&, pui::App&) {},
                               [ops = ops](pui::Bounds b, bool&, pui::Window& w, pui::App&) {
                                   // Passing the canvas origin makes the ops relative to the
                                   // canvas, so an op at (2, 2) lands on window pixel (12, 12).
                                   paint_timeline_draw_list(b, ops, b.origin, w);
                               })
                       .absolute()
                       .left(pui::px(10))
                       .top(pui::px(10))
                       .w(pui::px(20))
                       .h(pui::px(20)))
            .into_element();
    }
};

// Rendering at scale 1 on white makes one unit of an op one pixel of the 40 x 40 result.
pui::Pixmap paint_ops(std::vector<timeline::TimelineDrawOp> ops) {
    pui::TestApp test;
    auto window = pui::open_test_window<TimelineCanvas>(test, {}, [&](pui::Window&, pui::App& a) {
        return a.new_entity<TimelineCanvas>(
            [&](pui::Context<TimelineCanvas>&) { return TimelineCanvas{std::move(ops)}; });
    });
    window.resize({40, 40});
    window.settle();
    return window.render(1, pui::white());
}

// The pixels where the two pictures differ, as (x, y).
std::vector<std::pair<std::uint32_t, std::uint32_t>> changed(const pui::Pixmap& a,
                                                             const pui::Pixmap& b) {
    // Both pictures must have the same size, as the loops take theirs from the first alone. Pixels
    // come row by row, each at most once.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
    for (std::uint32_t y = 0; y < a.height; ++y)
        for (std::uint32_t x = 0; x < a.width; ++x)
            if (!(a.pixel(x, y) == b.pixel(x, y))) out.emplace_back(x, y);
    return out;
}

TEST(TimelinePaint, OutlinesKeepTheirInsideLaterOpsCoverEarlierOnesAndTheCanvasClips) {
    using namespace timeline;
    const Colour red = pui::hsla(0, 1, 0.5f, 1), blue = pui::hsla(0.66f, 1, 0.5f, 1);
    // The window without ops is the baseline, so the pixels that differ from it are the ones the
    // ops changed.
    const pui::Pixmap blank = paint_ops({});
    struct Case {
        const char* name;
        std::vector<TimelineDrawOp> ops;
        // The changed pixels lie in [x0, x1) x [y0, y1) and outside the hole [hx0, hx1) x
        // [hy0, hy1).
        int x0, y0, x1, y1;
        // Four zeros mean no hole and take nothing off the count.
        int hx0, hy0, hx1, hy1;
    };
    // Boxes are in window pixels, 10 more than the op's own coordinates. The outline starts at 2
    // with side 12, so it covers 12 to 24 and keeps 14 to 22 clear, 144 - 64 = 80 pixels. The fill
    // from -10 to 50 is cut to the canvas, 20 x 20 = 400. The picture ends at 8 while its limit
    // starts at 12, which leaves 0.
    const Case cases[] = {
        {"an outline is a 2 px ring",
         {StrokeRect{0, {2, 2, 12, 12}, red}},
         12,
         12,
         24,
         24,
         14,
         14,
         22,
         22},
        {"a fill past the canvas is clipped to it",
         {FillRect{0, {-10, -10, 60, 60}, red}},
         10,
         10,
         30,
         30,
         0,
         0,
         0,
         0},
        {"a picture whose limit misses it paints nothing",
         {ImageOp{{0, 0, 8, 8}, {12, 12, 4, 4}, {}, grey_frame()}},
         0,
         0,
         0,
         0,
         0,
         0,
         0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto moved = changed(paint_ops(c.ops), blank);
        // The count alone could miss a misplaced shape and the position check alone a gap;
        // together they show that the changed pixels are exactly the box without its hole.
        std::size_t expected = std::size_t(c.x1 - c.x0) * std::size_t(c.y1 - c.y0) -
                               std::size_t(c.hx1 - c.hx0) * std::size_t(c.hy1 - c.hy0);
        EXPECT_EQ(moved.size(), expected);
        for (const auto& [x, y] : moved) {
            // The pixel coordinates are unsigned and the limits are int, so the casts keep the
            // comparisons signed.
            const bool inside = int(x) >= c.x0 && int(x) < c.x1 && int(y) >= c.y0 && int(y) < c.y1;
            const bool in_hole =
                int(x) >= c.hx0 && int(x) < c.hx1 && int(y) >= c.hy0 && int(y) < c.hy1;
            EXPECT_TRUE(inside && !in_hole) << x << ", " << y;
        }
    }
    // Both fills cover window pixels 10 to 20 each way, so (15, 15) lies in both and shows which
    // was painted last.
    const pui::Pixmap covered =
        paint_ops({FillRect{0, {0, 0, 10, 10}, blue}, FillRect{0, {0, 0, 10, 10}, red}});
    EXPECT_EQ(covered.pixel(15, 15), (pui::Rgba8{255, 0, 0, 255})) << "the later op is on top";
}

}  // namespace
}  // namespace vantor_app::editor
