// Scroll containers and wheel listeners: the innermost hovered container with room left
// scrolls, offsets clamp and survive frames, element listeners see raw deltas first. Focus
// moved by key scrolls the containers around the focused element just enough to show it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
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

// The 200-px scroll container "outer" around a test's content.
Div outer_box(ScrollHandle handle) {
    return div().id("outer").flex_col().w(px(200)).h(px(200)).overflow_y_scroll().track_scroll(handle);
}

TEST(Scroll, WheelScrollsTheInnermostContainerWithRoomLeftAndClamps) {
    TestApp app;
    ScrollHandle outer, inner;
    TestWindow window = open_tree(app, {300, 300}, [&](Window&, App&) -> AnyElement {
        return outer_box(outer)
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

// Whether the element lies whole inside each of the named boxes.
bool shown_within(const TestWindow& window, std::string_view id, std::vector<std::string_view> boxes) {
    const auto e = bounds_of(window, id);
    for (std::string_view box : boxes) {
        const auto b = bounds_of(window, box);
        if (e[1] < b[1] || e[1] + e[3] > b[1] + b[3]) return false;
    }
    return true;
}

TEST(Scroll, KeyboardFocusScrollsTheContainersAroundItJustEnoughToShowIt) {
    // In a 200-px container: a stop, a 100-px container of four 50-px stops, a 300-px gap, a
    // stop, and a 120-px list of 40-px stops.
    TestApp app;
    ScrollHandle outer, inner;
    ListState rows{50, 40};
    FocusHandle top;
    TestWindow window = open_tree(app, {300, 300}, [&](Window& w, App&) -> AnyElement {
        const auto stop = [&w](ElementId id, float height) {
            return div().id(id).h(px(height)).flex_shrink(0).track_focus(w.keyed_focus_handle(id).tab_stop(true));
        };
        Div column = div().id("inner").flex_col().h(px(100)).flex_shrink(0).overflow_y_scroll().track_scroll(inner);
        for (int i = 0; i < 4; ++i) column = std::move(column).child(stop(ElementId(std::int64_t(i)), 50));
        top = w.keyed_focus_handle("top");
        return outer_box(outer)
            .child(stop("top", 20))
            .child(std::move(column))
            .child(div().h(px(300)).flex_shrink(0))
            .child(stop("bottom", 20))
            .child(list(rows, [stop](std::size_t ix, Window&, App&) -> AnyElement {
                       return stop(ElementId("row", std::int64_t(ix)), 40).into_element();
                   })
                       .id("rows")
                       .h(px(120))
                       .flex_shrink(0));
    });

    // Each Tab, the stop it reaches, the boxes it then shows within, and which containers moved.
    struct Step {
        std::string_view focused;
        std::vector<std::string_view> boxes;
        bool outer_moves;
        bool inner_moves;
    };
    const std::vector<std::string_view> in_inner{"outer/inner", "outer"}, in_list{"outer/rows", "outer"};
    const std::vector<Step> tabs{
        {"outer/top", {"outer"}, false, false},       {"outer/inner/0", in_inner, false, false},
        {"outer/inner/1", in_inner, false, true},     {"outer/inner/2", in_inner, false, true},
        {"outer/inner/3", in_inner, false, true},     {"outer/bottom", {"outer"}, true, false},
        {"outer/rows/row-0", in_list, true, false},   {"outer/rows/row-1", in_list, true, false},
        {"outer/rows/row-2", in_list, true, false},   {"outer/rows/row-3", in_list, false, false},
        {"outer/rows/row-4", in_list, false, false},
    };
    for (const Step& s : tabs) {
        const Point outer_was = outer.offset(), inner_was = inner.offset();
        window.window().focus_next();
        window.settle();
        EXPECT_TRUE(shown_within(window, s.focused, s.boxes)) << s.focused;
        EXPECT_EQ(outer.offset() != outer_was, s.outer_moves) << s.focused;
        EXPECT_EQ(inner.offset() != inner_was, s.inner_moves) << s.focused;
    }

    // Shift+Tab back to the first stop: the outer container returns to its top.
    for (std::size_t i = 1; i < tabs.size(); ++i) {
        window.window().focus_prev();
        window.settle();
    }
    EXPECT_EQ(outer.offset(), (Point{0, 0}));
    EXPECT_TRUE(shown_within(window, "outer/top", {"outer"}));

    // The wheel may take the focused stop out of sight: it stays there, and focus moved by code
    // after the pointer does not scroll either, until the next key.
    window.simulate_scroll({50, 150}, ScrollDelta::pixels({0, -100}));
    window.settle();
    window.window().refresh();
    window.settle();
    EXPECT_EQ(outer.offset(), (Point{0, 100}));
    window.window().focus(top);
    window.settle();
    EXPECT_EQ(outer.offset(), (Point{0, 100}));
    window.window().focus_prev();  // round to the last row of the list
    window.settle();
    EXPECT_TRUE(shown_within(window, "outer/rows/row-49", {"outer/rows", "outer"}));
}

}  // namespace
}  // namespace platform::ui
