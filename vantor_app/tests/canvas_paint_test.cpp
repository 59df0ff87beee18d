#include "vantor_app/editor/canvas_paint.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/ui/canvas.hpp"
#include "platform/ui/div.hpp"
#include "platform/ui/test_app.hpp"
#include "platform/ui/test_window.hpp"
#include "ui/theme/advanced_mode.hpp"

namespace vantor_app::editor {
namespace {

namespace pui = platform::ui;

void expect_bounds(const pui::Bounds& b, float x, float y, float w, float h) {
    EXPECT_FLOAT_EQ(b.origin.x, x);
    EXPECT_FLOAT_EQ(b.origin.y, y);
    EXPECT_FLOAT_EQ(b.size.width, w);
    EXPECT_FLOAT_EQ(b.size.height, h);
}

TEST(ViewerGuides, NinetyAndEightyPercentCentredOnThePicture) {
    const auto guides = safe_area_guides({{12, 49.5f}, {400, 225}});
    expect_bounds(guides[0], 32, 60.75f, 360, 202.5f);
    expect_bounds(guides[1], 52, 72, 320, 180);
}

// A canvas whose prepaint records its bounds in a cell, as the timeline and the viewer do.
struct Recorder {
    SharedBounds cell = std::make_shared<std::optional<pui::Bounds>>();
    std::shared_ptr<int> stored = std::make_shared<int>(0);
    std::shared_ptr<std::optional<pui::Bounds>> forced =
        std::make_shared<std::optional<pui::Bounds>>();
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

    const float nan = std::numeric_limits<float>::quiet_NaN();
    *r.forced = pui::Bounds{{0, nan}, {100, 100}};
    window.draw();
    EXPECT_EQ(*r.stored, 2);
    EXPECT_EQ(window.settle(), 1) << "one more frame, then a NaN bound settles";
    EXPECT_EQ(*r.stored, 2);
    EXPECT_TRUE(std::isnan((*r.cell)->origin.y));
    *r.forced = pui::Bounds{{0, -0.f}, {100, 100}};
    window.draw();
    EXPECT_EQ(*r.stored, 3);
    *r.forced = pui::Bounds{{0, 0.f}, {100, 100}};
    window.draw();
    EXPECT_EQ(*r.stored, 4) << "minus zero and zero differ in their bits";
}

// The viewer's canvas over a 1920 x 1080 frame, 424 x 324 at the origin.
struct Viewer {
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
    const std::vector<std::uint8_t> pixels(16 * 9 * 4, 128);
    return *pui::Image::from_rgba8(16, 9, pixels, true);
}

TEST(ViewerPaint, PictureAndDashedGuidesOnlyWithSafeAreasInTheAdvancedMode) {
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
        if (c.frame) paint.frame_size = std::pair<std::uint32_t, std::uint32_t>{1920, 1080};
        auto window = pui::open_test_window<Viewer>(test, {}, [&](pui::Window&, pui::App& a) {
            return a.new_entity<Viewer>([&](pui::Context<Viewer>&) { return Viewer{paint}; });
        });
        window.resize({424, 324});
        window.settle();
        ASSERT_TRUE(*paint.bounds) << "the bounds are recorded with or without a frame";
        const auto images = window.scene().all<pui::ImageQuad>();
        ASSERT_EQ(images.size(), c.frame ? 1u : 0u);
        if (c.frame) expect_bounds(images[0]->dest, 12, 49.5f, 400, 225);
        std::vector<const pui::Quad*> guides;
        for (const pui::Quad* q : window.scene().all<pui::Quad>())
            if (q->border_style == pui::BorderStyle::Dashed) guides.push_back(q);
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

}  // namespace
}  // namespace vantor_app::editor
