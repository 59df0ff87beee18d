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
                        w.zoom();  // the title-bar double-click action on Linux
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
    window.simulate_mouse_down({100, 20});
    EXPECT_TRUE(window.platform_window().maximized());
    window.simulate_mouse_down({298, 100});
    EXPECT_EQ(window.platform_window().resize_edges(), std::vector<Edge>{Edge::Right});
}

}  // namespace
}  // namespace platform::ui
