// Scroll containers and wheel listeners: the innermost hovered container with room left
// scrolls, offsets clamp and survive frames, element listeners see raw deltas first.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "window_fixture.hpp"

namespace platform::ui {
namespace {

using testing::bounds_of;
using testing::open_tree;

// A column of `rows` 50-px rows inside a 100-px scroll container.
Div column(std::string id, int rows, ScrollHandle handle) {
    Div d = div().id(ElementId(std::move(id))).flex_col().w(px(100)).h(px(100)).overflow_y_scroll().track_scroll(handle);
    for (int i = 0; i < rows; ++i) d = std::move(d).child(div().id(ElementId(std::int64_t(i))).h(px(50)).flex_shrink(0));
    return d;
}

TEST(Scroll, WheelScrollsTheInnermostContainerWithRoomLeftAndClamps) {
    TestApp app;
    ScrollHandle outer, inner;
    TestWindow window = open_tree(app, {300, 300}, [&](Window&, App&) -> AnyElement {
        return div()
            .id("outer")
            .flex_col()
            .w(px(200))
            .h(px(200))
            .overflow_y_scroll()
            .track_scroll(outer)
            .child(column("inner", 4, inner).flex_shrink(0))
            .child(div().h(px(300)).flex_shrink(0));
    });
    EXPECT_EQ(outer.content_size(), (Size{200, 400}));
    EXPECT_EQ(inner.content_size(), (Size{100, 200}));

    struct Step {
        ScrollDelta delta;
        Point inner_after;
        Point outer_after;
    };
    const std::vector<Step> steps{
        {ScrollDelta::pixels({0, -30}), {0, 30}, {0, 0}},
        {ScrollDelta::lines({0, -2}), {0, 70}, {0, 0}},
        {ScrollDelta::pixels({0, -100}), {0, 100}, {0, 0}},  // clamped at the inner end
        {ScrollDelta::pixels({0, -50}), {0, 100}, {0, 50}},  // no room left: the outer one
    };
    for (const Step& s : steps) {
        window.simulate_scroll({50, 50}, s.delta);
        window.settle();
        EXPECT_EQ(inner.offset(), s.inner_after);
        EXPECT_EQ(outer.offset(), s.outer_after);
    }
    // The rows moved with the offsets and stay there over frames.
    EXPECT_EQ(bounds_of(window, "outer/inner/3")[1], 150 - 100 - 50);
    window.window().refresh();
    window.settle();
    EXPECT_EQ(inner.offset(), (Point{0, 100}));

    outer.scroll_to_top();
    window.window().refresh();
    window.settle();
    EXPECT_EQ(bounds_of(window, "outer/inner")[1], 0);
}

TEST(Scroll, WheelListenersGetRawDeltasAndStopContainersOnlyWhenAsked) {
    TestApp app;
    ScrollHandle handle;
    auto seen = std::make_shared<std::vector<ScrollWheelEvent>>();
    auto stop = std::make_shared<bool>(false);
    TestWindow window = open_tree(app, {300, 300}, [&, seen, stop](Window&, App&) -> AnyElement {
        return column("list", 4, handle).child(
            div().id("timeline").absolute().left(px(0)).top(px(0)).size_full().on_scroll_wheel(
                [seen, stop](const ScrollWheelEvent& e, Window& w, App&) {
                    seen->push_back(e);
                    if (*stop) w.stop_propagation();
                }));
    });
    Modifiers ctrl;
    ctrl.control = true;
    window.simulate_scroll({10, 10}, ScrollDelta::lines({0, -1}), ctrl);
    ASSERT_EQ(seen->size(), 1u);
    EXPECT_EQ((*seen)[0].delta.kind, ScrollDelta::Kind::Lines);
    EXPECT_EQ((*seen)[0].delta.value, (Point{0, -1}));
    EXPECT_TRUE((*seen)[0].modifiers.control);
    EXPECT_EQ((*seen)[0].position, (Point{10, 10}));
    EXPECT_EQ(handle.offset(), (Point{0, 20}));

    *stop = true;
    window.simulate_scroll({10, 10}, ScrollDelta::pixels({0, -5}));
    EXPECT_EQ((*seen)[1].delta.kind, ScrollDelta::Kind::Pixels);
    EXPECT_EQ(handle.offset(), (Point{0, 20}));

    // Outside the container nothing scrolls and no element listener hears it.
    window.simulate_scroll({250, 250}, ScrollDelta::pixels({0, -5}));
    EXPECT_EQ(seen->size(), 2u);
}

}  // namespace
}  // namespace platform::ui
