// What a window keeps of its own: the appearance chosen for it over the desktop's, being the
// active window once the desktop focuses it, and the movable and minimizable options; and the
// desktop's reduce-motion changes reaching the application.

#include <gtest/gtest.h>

#include <vector>

#include "window_fixture.hpp"

namespace platform::ui {
namespace {

// Has nothing to look at: these tests read the state of the window and the application, not the
// scene.
struct Blank {
    AnyElement render(Window&, Context<Blank>&) { return div().size_full(); }
};

TestWindow open_blank(TestApp& app, WindowOptions options = {}) {
    return open_test_window<Blank>(app, options, [](Window&, App& a) {
        return a.new_entity<Blank>([](Context<Blank>&) { return Blank{}; });
    });
}

TEST(WindowState, AChosenAppearanceHoldsOverTheDesktopsAndEachChangeIsTold) {
    TestApp app;
    TestWindow window = open_blank(app);
    // Declared before the subscription, whose callback writes to it by reference, so it outlives
    // the observer.
    std::vector<Appearance> told;
    Subscription observing = window.window().observe_appearance(
        [&](Window& w, App&) { told.push_back(w.appearance()); });
    TestPlatformWindow& desktop = window.platform_window();
    EXPECT_EQ(window.window().appearance(), Appearance::Light);

    window.window().set_appearance(AppearanceChoice::Dark);
    EXPECT_EQ(window.window().appearance(), Appearance::Dark);
    // The desktop does change here, but the window was already dark by choice, so its own
    // appearance stays the same and observers hear nothing.
    desktop.set_appearance(Appearance::Dark);  // the same appearance: nothing to tell
    desktop.set_appearance(Appearance::Light);
    EXPECT_EQ(window.window().appearance(), Appearance::Dark);
    window.window().set_appearance(AppearanceChoice::System);  // the desktop's light again
    // Pins the light that the window already had from the desktop. Nothing is told now, but the
    // desktop's dark on the next line is held off.
    window.window().set_appearance(AppearanceChoice::Light);   // unchanged
    desktop.set_appearance(Appearance::Dark);
    // Following the desktop again uncovers the dark it had meanwhile taken on, which is the third
    // change told.
    window.window().set_appearance(AppearanceChoice::System);
    // Seven calls, three notices: only changes in the appearance the window really has are
    // counted.
    EXPECT_EQ(told, (std::vector<Appearance>{Appearance::Dark, Appearance::Light, Appearance::Dark}));
    EXPECT_EQ(window.window().appearance_choice(), AppearanceChoice::System);
}

TEST(WindowState, TheActiveWindowIsTheOneTheDesktopFocusedLast) {
    TestApp app;
    TestWindow first = open_blank(app);
    TestWindow second = open_blank(app);
    ASSERT_TRUE(app.app().active_window());
    // Opening a window makes it the active one, so the later of the two comes first here.
    EXPECT_EQ(app.app().active_window()->id(), second.handle().id());
    first.platform_window().take_focus();
    EXPECT_EQ(app.app().active_window()->id(), first.handle().id());
    // The same change asked for from the application's side, where take_focus plays the desktop's.
    second.window().activate();
    EXPECT_EQ(app.app().active_window()->id(), second.handle().id());
    app.app().close_window(second.handle().id());
    // Closing the active window leaves none active; the remaining one does not take over until the
    // desktop focuses it.
    EXPECT_FALSE(app.app().active_window());
    first.platform_window().take_focus();
    EXPECT_EQ(app.app().active_window()->id(), first.handle().id());
}

TEST(WindowState, FixedWindowsNeitherMoveNorMinimise) {
    // The run with true shows that both requests do reach the platform window, so the zero and
    // false of the other run come from the options.
    for (bool free : {true, false}) {
        TestApp app;
        WindowOptions options;
        options.movable = free;
        options.minimizable = free;
        TestWindow window = open_blank(app, options);
        window.window().start_system_move();
        window.window().minimize();
        EXPECT_EQ(window.platform_window().system_moves(), free ? 1 : 0);
        EXPECT_EQ(window.platform_window().minimized(), free);
        EXPECT_EQ(window.window().is_movable(), free);
        EXPECT_EQ(window.window().is_minimizable(), free);
    }
}

TEST(WindowState, DesktopReduceMotionChangesReachTheApplication) {
    TestApp app;
    int told = 0;
    Subscription observing = app.app().observe_reduce_motion([&](App& a) {
        ++told;
        // By the time observers are called, the platform must already report the new value. The
        // count checked at the end proves that this callback ran.
        EXPECT_TRUE(a.platform().reduce_motion());
    });
    app.platform().set_reduce_motion(true);
    // Setting the same value again is no change, so the count stays at 1.
    app.platform().set_reduce_motion(true);
    EXPECT_EQ(told, 1);
}

}  // namespace
}  // namespace platform::ui
