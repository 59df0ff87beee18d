// The measured virtual list: only the rows that meet the visible box plus the overdraw are
// built, the wheel moves the rows by its pixels, rows are revealed on request and stay in
// place when rows are measured again or reset with the same count.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "window_fixture.hpp"

namespace platform::ui {
namespace {

using testing::bounds_of;
using testing::open_tree;

// Twelve words whose count of letters varies by row, so rows wrap to different heights.
std::string words(std::size_t ix) {
    std::string out;
    for (int w = 0; w < 12; ++w) {
        if (w) out += ' ';
        out += std::string(2 + (ix * 7 + static_cast<std::size_t>(w) * 3) % 9, 'a' + static_cast<char>(w));
    }
    return out;
}

struct Transcript {
    ListState state{2000, 120};
    std::shared_ptr<int> built = std::make_shared<int>(0);

    TestWindow open(TestApp& app) {
        return open_tree(app, {200, 400}, [this](Window&, App&) -> AnyElement {
            return div().child(list(state, [built = built](std::size_t ix, Window&, App&) -> AnyElement {
                                   ++*built;
                                   return div().id(ElementId("row", std::int64_t(ix))).child(words(ix));
                               }).id("words").w(px(160)).h(px(240)));
        });
    }
};

TEST(List, BuildsOnlyTheVisibleRowsPlusTheOverdraw) {
    TestApp app;
    Transcript t;
    TestWindow window = t.open(app);
    auto check_range = [&] {
        auto [first, last] = t.state.rendered_range();
        ASSERT_LT(first, last);
        float inner = 0;  // the rows between the first and the last
        for (std::size_t ix = first + 1; ix + 1 < last; ++ix) inner += *t.state.item_height(ix);
        EXPECT_LE(inner, 240 + 2 * 120);
        EXPECT_LT(last - first, 2000u);
    };
    check_range();
    EXPECT_GT(*t.state.item_height(0), 20.f);  // the first row wraps
    const int first_frame = *t.built;
    EXPECT_EQ(static_cast<std::size_t>(first_frame), t.state.rendered_range().second);

    // The wheel moves the rows by its pixels.
    const auto before = bounds_of(window, "words/row-3");
    window.simulate_scroll({80, 100}, ScrollDelta::pixels({0, -40}));
    window.settle();
    EXPECT_FLOAT_EQ(t.state.scroll_offset(), 40);
    EXPECT_FLOAT_EQ(bounds_of(window, "words/row-3")[1], before[1] - 40);

    window.simulate_scroll({80, 100}, ScrollDelta::pixels({0, -500}));
    window.settle();
    check_range();
    EXPECT_GT(t.state.rendered_range().first, 0u);
    EXPECT_GT(t.state.scroll_offset(), 500);
}

TEST(List, RevealedRowStaysWhenRowsAreMeasuredAgainOrReset) {
    TestApp app;
    Transcript t;
    TestWindow window = t.open(app);
    t.state.scroll_to_reveal_item(1000);
    window.window().refresh();
    EXPECT_EQ(window.settle(), 1);  // placed from the rows at the top, measured in that frame
    auto row = bounds_of(window, "words/row-1000");
    EXPECT_GE(row[1], 0);
    EXPECT_LE(row[1] + row[3], 240.5);
    EXPECT_GT(t.state.scroll_offset(), 0);

    // Rows above measured again, or a reset of the same count, leave the row where it was.
    for (bool reset : {false, true}) {
        if (reset) {
            t.state.reset(2000);
        } else {
            t.state.remeasure();
        }
        window.window().refresh();
        window.settle();
        EXPECT_EQ(bounds_of(window, "words/row-1000"), row) << reset;
    }

    // Revealing a row far above brings it into view near the top.
    t.state.scroll_to_reveal_item(3);
    window.window().refresh();
    window.settle();
    auto near_top = bounds_of(window, "words/row-3");
    EXPECT_GE(near_top[1], 0);
    EXPECT_LT(near_top[1], 20);
    EXPECT_LT(t.state.scroll_offset(), 1000);
}

TEST(List, ShortEmptyAndShrunkListsKeepThePositionInsideTheRows) {
    TestApp app;
    Transcript t;
    TestWindow window = t.open(app);
    t.state.scroll_to_reveal_item(1500);
    window.window().refresh();
    window.settle();
    EXPECT_GT(t.state.logical_scroll_top().item, 1000u);

    // Fewer rows than the old position: the last ones end at the bottom, or all start at the top.
    t.state.reset(40);
    window.window().refresh();
    window.settle();
    auto last = bounds_of(window, "words/row-39");
    EXPECT_FLOAT_EQ(last[1] + last[3], 240);
    t.state.reset(2);
    window.window().refresh();
    window.settle();
    EXPECT_EQ(t.state.logical_scroll_top(), ListOffset{});
    EXPECT_EQ(bounds_of(window, "words/row-0")[1], 0);
    EXPECT_EQ(t.state.rendered_range(), (std::pair<std::size_t, std::size_t>{0, 2}));

    t.state.reset(0);
    t.state.scroll_to_reveal_item(7);  // past the end: nothing to reveal
    window.window().refresh();
    window.settle();
    EXPECT_EQ(t.state.rendered_range(), (std::pair<std::size_t, std::size_t>{0, 0}));
    EXPECT_EQ(t.state.scroll_offset(), 0);
}

TEST(List, InsideAScrolledContainerItsRowsMoveWithIt) {
    TestApp app;
    ScrollHandle outer;
    ListState state{10, 30};
    TestWindow window = open_tree(app, {200, 200}, [&](Window&, App&) -> AnyElement {
        return div()
            .id("outer")
            .flex_col()
            .h(px(200))
            .overflow_y_scroll()
            .track_scroll(outer)
            .child(div().h(px(150)).flex_shrink(0))
            .child(list(state, [](std::size_t ix, Window&, App&) -> AnyElement {
                       return div().id(ElementId("row", std::int64_t(ix))).h(px(30)).into_element();
                   })
                       .id("rows")
                       .h(px(90))
                       .flex_shrink(0));
    });
    for (float by : {0.f, 40.f}) {
        outer.set_offset({0, by});
        window.window().refresh();
        window.settle();
        EXPECT_EQ(bounds_of(window, "outer/rows")[1], 150 - by);
        EXPECT_EQ(bounds_of(window, "outer/rows/row-1")[1], 150 - by + 30) << by;
    }
}

// A list of 2000 rows between two buttons, each row one focusable button: the keyboard reaches
// every row though only those near the box are built.
struct Controls {
    ListState state{2000, 60};
    std::shared_ptr<FocusHandle> after = std::make_shared<FocusHandle>();

    TestWindow open(TestApp& app) {
        return open_tree(app, {200, 400}, [this](Window& w, App&) -> AnyElement {
            const auto button = [&](ElementId id) {
                return div()
                    .id(id)
                    .role(Role::Button)
                    .accessible_label(id.to_string())
                    .h(px(20))
                    .track_focus(w.keyed_focus_handle(id).tab_stop(true))
                    .on_click([](const ClickEvent&, Window&, App&) {});
            };
            return div()
                .flex_col()
                .child(button("before"))
                .child(list(state, [button](std::size_t ix, Window&, App&) -> AnyElement {
                           return button(ElementId("row", std::int64_t(ix))).into_element();
                       })
                           .id("rows")
                           .accessible_label("Steps")
                           .h(px(200)))
                .child(button("after").track_focus(*after = w.keyed_focus_handle("after").tab_stop(true)));
        });
    }
};

// The focused row's ListItem index and whether its element lies inside the list's box.
struct Focused {
    std::optional<std::size_t> row;
    bool in_view = false;
};

Focused focused_row(const TestWindow& window) {
    const AccessibilityTree& tree = *window.window().accessibility_tree();
    Focused out;
    for (std::size_t i = 0; i < tree.nodes().size(); ++i) {
        if (!tree.nodes()[i].focused) continue;
        for (std::optional<std::size_t> at = i; at; at = tree.nodes()[*at].parent) {
            if (tree.nodes()[*at].props.role == Role::ListItem) out.row = tree.nodes()[*at].props.item_index;
        }
    }
    for (const AccessibilityNode& node : tree.nodes()) {
        if (node.props.role != Role::ListItem || node.props.item_index != out.row) continue;
        out.in_view = node.bounds.top() >= 20 && node.bounds.top() + node.bounds.size.height <= 220;
    }
    return out;
}

TEST(List, TabAndTheArrowKeysReachEveryRowAndScrollItIntoView) {
    TestApp app;
    Controls c;
    TestWindow window = c.open(app);
    const AccessibilityTree& tree = *window.window().accessibility_tree();
    const auto list = std::find_if(tree.nodes().begin(), tree.nodes().end(),
                                   [](const AccessibilityNode& n) { return n.props.role == Role::List; });
    ASSERT_NE(list, tree.nodes().end());
    EXPECT_EQ(list->props.label, "Steps");
    EXPECT_EQ(list->props.item_count, 2000u);
    ASSERT_LT(c.state.rendered_range().second, 40u) << "only the rows near the box are built";

    // Tab from the button before walks row after row, past the rows built at first.
    window.window().focus_next();
    window.settle();
    for (std::size_t row = 0; row < 60; ++row) {
        window.window().focus_next();
        window.settle();
        const Focused f = focused_row(window);
        ASSERT_EQ(f.row, row);
        EXPECT_TRUE(f.in_view) << row;
    }
    // Down and Up move a row; Shift+Tab from the button after reaches the last row.
    for (const char* key : {"down", "down", "up"}) {
        ASSERT_TRUE(window.simulate_keystrokes(key));
        window.settle();
    }
    EXPECT_EQ(focused_row(window).row, 60u);
    window.window().focus(*c.after);
    window.window().focus_prev();
    window.settle();
    EXPECT_EQ(focused_row(window).row, 1999u);
    EXPECT_TRUE(focused_row(window).in_view);
    window.window().focus_prev();
    window.settle();
    EXPECT_EQ(focused_row(window).row, 1998u);

    // Scrolled away by the wheel, the focused row stays built out of sight and keeps focus; a
    // Tab from it goes on to the next row and brings it into view.
    window.simulate_scroll({80, 100}, ScrollDelta::pixels({0, 20000}));
    window.settle();
    EXPECT_EQ(focused_row(window).row, 1998u);
    EXPECT_FALSE(focused_row(window).in_view);
    window.window().focus_next();
    window.settle();
    EXPECT_EQ(focused_row(window).row, 1999u);
    EXPECT_TRUE(focused_row(window).in_view);
}

}  // namespace
}  // namespace platform::ui
