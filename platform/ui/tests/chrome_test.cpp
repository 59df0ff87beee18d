// Window chrome: the close button asks the should-close callback; a title bar hands the
// press to the desktop to move the window, and resize edges to resize it.

#include <gtest/gtest.h>

#include <memory>

#include "window_fixture.hpp"

namespace platform::ui {
namespace {

using testing::open_tree;

TEST(Chrome, CloseButtonAsksTheShouldCloseCallback) {
    TestApp app;
    TestWindow window = open_tree(app, {200, 100}, [](Window&, App&) -> AnyElement { return div(); });
    auto allow = std::make_shared<bool>(false);
    int asked = 0;
    // The callback's answer decides whether the window closes: the first press meets false and
    // leaves it open, the second meets true. The outcome is checked after run_until_parked has let
    // pending work finish.
    window.window().on_should_close([&, allow](Window&, App&) {
        ++asked;
        return *allow;
    });
    window.platform_window().press_close();
    app.run_until_parked();
    EXPECT_TRUE(window.is_open());
    *allow = true;
    window.platform_window().press_close();
    app.run_until_parked();
    EXPECT_FALSE(window.is_open());
    EXPECT_EQ(asked, 2);
}

TEST(Chrome, TitleBarMovesAndEdgesResizeThroughTheDesktop) {
    TestApp app;
    TestWindow window = open_tree(app, {300, 200}, [](Window&, App&) -> AnyElement {
        return div()
            .size_full()
            .child(div().id("title").absolute().left(px(0)).top(px(0)).w(px(300)).h(px(40)).on_mouse_down(
                MouseButton::left(), [](const MouseDownEvent& e, Window& w, App&) {
                    if (e.click_count == 2) {
                        w.perform_title_bar_double_click();
                    } else {
                        w.start_system_move();
                    }
                }))
            .child(div().id("edge").absolute().right(px(0)).top(px(40)).w(px(4)).h(px(160)).cursor(
                Cursor::ResizeLeftRight).on_mouse_down(MouseButton::left(), [](const MouseDownEvent&, Window& w, App&) {
                w.start_system_resize(Edge::Right);
            }));
    });
    window.simulate_mouse_down({100, 20});
    window.simulate_mouse_up({100, 20});
    EXPECT_EQ(window.platform_window().system_moves(), 1);
    // A second press at the same point with no clock advance counts as click 2, so it takes the
    // double-click branch and maximizes; the one system move came from the first press.
    window.simulate_mouse_down({100, 20});
    EXPECT_TRUE(window.platform_window().maximized());
    // The edge strip covers x from 296 to 300 and y from 40 to 200, so 298, 100 lands on it and
    // not on the title.
    window.simulate_mouse_down({298, 100});
    EXPECT_EQ(window.platform_window().resize_edges(), std::vector<Edge>{Edge::Right});
}

// A window whose title bar counts the presses that reach it, under the program's chrome.
TestWindow chrome_window(TestApp& app, std::shared_ptr<int> bar_presses, bool frameless = true) {
    WindowOptions options;
    options.size = {300, 200};
    // Chrome is drawn only for a window with a transparent title bar, so frameless = false gives
    // the case where the desktop decorates it.
    options.transparent_title_bar = frameless;
    TestWindow window = open_test_window<testing::TreeView>(app, options, [&](Window&, App& a) {
        return a.new_entity<testing::TreeView>([&](Context<testing::TreeView>&) {
            return testing::TreeView{[bar_presses](Window&, App&) -> AnyElement {
                // The controls and then the edges are added after the bar, so they lie over it and
                // meet the mouse first. A press that one of them takes must not raise bar_presses.
                return div()
                    .size_full()
                    .relative_position()
                    .child(div().id("bar").w_full().h(px(48)).on_mouse_down(
                        MouseButton::left(), [bar_presses](const MouseDownEvent&, Window&, App&) { ++*bar_presses; }))
                    .child(window_controls())
                    .child(resize_edges());
            }};
        });
    });
    window.draw();
    return window;
}

TEST(Chrome, ButtonLayoutsNameTheButtonsOfEachSide) {
    using enum WindowButton;
    struct Row {
        const char* text;
        WindowButtonLayout layout;
    };
    // Names before the colon go left and those after it right; text without a colon is all left.
    // Names that are no button, such as appmenu or spacer, are skipped, the blank before close is
    // ignored, and a button repeated on one side counts once, though it may stand on both.
    const Row rows[] = {
        {"appmenu:minimize,maximize,close", {{}, {Minimize, Maximize, Close}}},
        {"close,minimize,maximize:", {{Close, Minimize, Maximize}, {}}},
        {"close:appmenu,maximize", {{Close}, {Maximize}}},
        {"icon,menu:spacer,minimize, close", {{}, {Minimize, Close}}},
        {"close,close:close", {{Close}, {Close}}},
        {":", {}},
        {"", {}},
        {"minimize,close", {{Minimize, Close}, {}}},
    };
    for (const Row& row : rows) EXPECT_EQ(WindowButtonLayout::parse(row.text), row.layout) << row.text;
}

TEST(Chrome, WindowControlsStandWhereTheDesktopPutsThemAndActOnTheWindow) {
    TestApp app;
    auto presses = std::make_shared<int>(0);
    TestWindow window = chrome_window(app, presses);
    using testing::bounds_of;
    // The default layout: minimise, maximise and close at the right, 12 px in from the corner.
    EXPECT_EQ(bounds_of(window, "window-controls/minimize"), (std::array<double, 4>{204, 12, 24, 24}));
    // Buttons are 24 wide with 6 between them, so each starts 30 after the last: 204, 234, 264.
    // The last ends at 288, which leaves 12 to the window's width of 300.
    EXPECT_EQ(bounds_of(window, "window-controls/maximize"), (std::array<double, 4>{234, 12, 24, 24}));
    EXPECT_EQ(bounds_of(window, "window-controls/close"), (std::array<double, 4>{264, 12, 24, 24}));
    // The slot is the width the buttons take from the title bar: 12 on either side, three buttons
    // and two gaps make 24 + 72 + 12 = 108, all at the right.
    EXPECT_EQ(window_control_slots(window.window(), app.app()), (TitleBarSlots{0, 24 + 3 * 24 + 2 * 6}));
    auto label = [&](const char* id) {
        return dump_accessible_text(find_dump_node(window.dump(), id), "label");
    };
    EXPECT_EQ(label("window-controls/minimize"), "Minimize");
    EXPECT_EQ(label("window-controls/maximize"), "Maximize");
    EXPECT_EQ(label("window-controls/close"), "Close");
    // Symbols always show; a hovered button gets the hover fill.
    EXPECT_EQ(window.scene().all<PathFill>().size(), 1u + 4 + 2);
    const Hsla hover = WindowControlsLook{}.hover;
    auto filled = [&](Hsla fill) {
        for (const Quad* q : window.scene().all<Quad>()) {
            if (q->background.solid == fill) return true;
        }
        return false;
    };
    EXPECT_FALSE(filled(hover));
    window.simulate_mouse_move({276, 24});
    window.settle();
    EXPECT_TRUE(filled(hover));

    int asked = 0;
    // Refusing to close keeps the window open, so the steps below can go on using it after the
    // close button was pressed.
    window.window().on_should_close([&](Window&, App&) {
        ++asked;
        return false;
    });
    window.simulate_click("window-controls/maximize");
    // The label follows the maximized state, so the tree is built again before Restore is read.
    window.window().refresh();
    window.settle();
    EXPECT_TRUE(window.platform_window().maximized());
    EXPECT_EQ(label("window-controls/maximize"), "Restore");
    window.simulate_click("window-controls/minimize");
    EXPECT_TRUE(window.platform_window().minimized());
    window.simulate_click("window-controls/close");
    app.run_until_parked();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(window.is_open());
    // The buttons block the mouse for the title bar beneath them; the rest of the bar takes it.
    EXPECT_EQ(*presses, 0);
    // At x 150 the point is left of the first button at 204, and at y 24 it is inside the 48 high
    // bar.
    window.simulate_click(Point{150, 24});
    EXPECT_EQ(*presses, 1);

    // The desktop moves them to the left.
    app.platform().set_window_button_layout("close,maximize:");
    // The layout change asks for a frame by itself; the test calls no refresh here.
    EXPECT_TRUE(window.frame_requested());
    window.settle();
    EXPECT_EQ(bounds_of(window, "window-controls/close"), (std::array<double, 4>{12, 12, 24, 24}));
    EXPECT_EQ(bounds_of(window, "window-controls/maximize"), (std::array<double, 4>{42, 12, 24, 24}));
    EXPECT_EQ(find_dump_node(window.dump(), "window-controls/minimize"), nullptr);
    // Two buttons and one gap make 24 + 48 + 6 = 78, now on the left. Minimize is gone because the
    // new layout text does not name it.
    EXPECT_EQ(window_control_slots(window.window(), app.app()), (TitleBarSlots{24 + 2 * 24 + 6, 0}));

    // Fullscreen removes both the buttons and the edges, and the slots go back to their default
    // value, so the title bar reserves nothing for absent buttons.
    window.platform_window().toggle_fullscreen();
    window.window().refresh();
    window.settle();
    EXPECT_EQ(find_dump_node(window.dump(), "window-controls"), nullptr);
    EXPECT_EQ(find_dump_node(window.dump(), "resize-edges"), nullptr);
    EXPECT_EQ(window_control_slots(window.window(), app.app()), (TitleBarSlots{}));
}

TEST(Chrome, WindowsThatCannotMinimiseShowNoMinimiseButton) {
    TestApp app;
    WindowOptions options;
    options.size = {300, 200};
    options.minimizable = false;
    TestWindow window = open_test_window<testing::TreeView>(app, options, [&](Window&, App& a) {
        return a.new_entity<testing::TreeView>([&](Context<testing::TreeView>&) {
            return testing::TreeView{[](Window&, App&) -> AnyElement {
                return div().size_full().relative_position().child(window_controls());
            }};
        });
    });
    window.draw();
    EXPECT_EQ(find_dump_node(window.dump(), "window-controls/minimize"), nullptr);
    EXPECT_NE(find_dump_node(window.dump(), "window-controls/maximize"), nullptr);
    // The two remaining buttons take 78 instead of 108: the missing one gives its room back and
    // leaves no gap.
    EXPECT_EQ(window_control_slots(window.window(), app.app()), (TitleBarSlots{0, 24 + 2 * 24 + 6}));
}

TEST(Chrome, ResizeEdgesHandPressesToTheDesktopWithTheirCursors) {
    TestApp app;
    auto presses = std::make_shared<int>(0);
    TestWindow window = chrome_window(app, presses);
    struct Case {
        Point at;
        Edge edge;
        Cursor cursor;
    };
    // Near a corner two sides are within reach and the corner wins: 2, 2 is TopLeft, not Top or
    // Left. Opposite corners share one diagonal cursor.
    const Case cases[] = {
        {{150, 1}, Edge::Top, Cursor::ResizeUpDown},
        {{150, 198}, Edge::Bottom, Cursor::ResizeUpDown},
        {{1, 100}, Edge::Left, Cursor::ResizeLeftRight},
        {{298, 100}, Edge::Right, Cursor::ResizeLeftRight},
        {{2, 2}, Edge::TopLeft, Cursor::ResizeUpLeftDownRight},
        {{297, 197}, Edge::BottomRight, Cursor::ResizeUpLeftDownRight},
        {{297, 2}, Edge::TopRight, Cursor::ResizeUpRightDownLeft},
        {{2, 197}, Edge::BottomLeft, Cursor::ResizeUpRightDownLeft},
    };
    std::vector<Edge> expected;
    for (const Case& c : cases) {
        // The move comes first because the cursor follows the hovered edge; the press then hands
        // that edge over, and the release ends it before the next case.
        window.simulate_mouse_move(c.at);
        EXPECT_EQ(window.platform_window().cursor(), c.cursor) << c.at.x << "," << c.at.y;
        window.simulate_mouse_down(c.at);
        window.simulate_mouse_up(c.at);
        expected.push_back(c.edge);
    }
    EXPECT_EQ(window.platform_window().resize_edges(), expected);
    EXPECT_EQ(*presses, 0);  // the top band lies over the title bar
}

TEST(Chrome, WindowsWithTheDesktopsDecorationsDrawNoChrome) {
    TestApp app;
    // The last argument turns the transparent title bar off. The tree still contains both chrome
    // elements, which then leave no node in the dump.
    TestWindow window = chrome_window(app, std::make_shared<int>(0), false);
    EXPECT_EQ(find_dump_node(window.dump(), "window-controls"), nullptr);
    EXPECT_EQ(find_dump_node(window.dump(), "resize-edges"), nullptr);
}

}  // namespace
}  // namespace platform::ui
