// The live window on Qt's offscreen platform: frames on expose and on request, the title, the
// frameless flag and closing from the desktop.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTest>
#include <QWindow>

#include "platform/ui/qt_platform.hpp"
#include "platform/ui/ui.hpp"

namespace platform::ui {
namespace {

struct Panel {
    int renders = 0;
    AnyElement render(Window& window, Context<Panel>&) {
        ++renders;
        window.set_title("Panel " + std::to_string(renders));
        return div().size_full().bg(rgb(0x2050a0)).child(div().w(px(40)).h(px(20)).bg(rgb(0xffffff)));
    }
};

QWindow* find_qt_window(const QString& title_prefix) {
    for (QWindow* w : QGuiApplication::topLevelWindows()) {
        if (w->title().startsWith(title_prefix) && w->isVisible()) return w;
    }
    return nullptr;
}

TEST(QtWindow, DrawsFramesAndClosesFromTheDesktop) {
    static int argc = 1;
    static char name[] = "platform_ui_tests";
    static char* argv[] = {name, nullptr};
    Application app(std::make_unique<QtPlatform>(argc, argv), std::make_unique<MemoryAssets>());
    WindowOptions options;
    options.size = {320, 240};
    options.title = "Panel";
    Entity<Panel> panel;
    auto handle = app.open_window<Panel>(options, [&](Window&, App& a) {
        panel = a.new_entity<Panel>([](Context<Panel>&) { return Panel{}; });
        return panel;
    });
    ASSERT_TRUE(handle);
    Window* window = app.find_window(handle->id());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->frame_number() >= 1; }, 2000));
    EXPECT_EQ(window->viewport_size(), (Size{320, 240}));
    EXPECT_GE(window->scale_factor(), 1.f);
    QWindow* qt = find_qt_window("Panel ");
    ASSERT_NE(qt, nullptr);
    EXPECT_TRUE(qt->flags() & Qt::FramelessWindowHint);
    EXPECT_EQ(qt->title().toStdString(), "Panel " + std::to_string(app.read(panel).renders));
    ASSERT_FALSE(window->scene().primitives().empty());

    // Notifying the root view asks for one more frame.
    const std::uint64_t before = window->frame_number();
    app.update(panel, [](Panel&, Context<Panel>& cx) { cx.notify(); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->frame_number() > before; }, 2000));

    int closed = 0;
    Subscription on_closed = app.on_window_closed([&](App&) { ++closed; });
    qt->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed == 1; }, 2000));
    EXPECT_EQ(app.find_window(handle->id()), nullptr);
}

TEST(QtWindow, TheActiveWindowFollowsTheDesktopsFocus) {
    static int argc = 1;
    static char name[] = "platform_ui_tests";
    static char* argv[] = {name, nullptr};
    Application app(std::make_unique<QtPlatform>(argc, argv), std::make_unique<MemoryAssets>());
    std::vector<AnyWindowHandle> handles;
    for (int i = 0; i < 2; ++i) {
        WindowOptions options;
        options.size = {120, 80};
        auto handle = app.open_window<Panel>(options, [](Window&, App& a) {
            return a.new_entity<Panel>([](Context<Panel>&) { return Panel{}; });
        });
        ASSERT_TRUE(handle);
        handles.push_back(*handle);
    }
    for (const AnyWindowHandle& handle : handles) {
        Window* window = app.find_window(handle.id());
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->frame_number() >= 1; }, 2000));
    }
    for (int round = 0; round < 2; ++round) {
        for (const AnyWindowHandle& handle : handles) {
            app.find_window(handle.id())->activate();
            ASSERT_TRUE(QTest::qWaitFor([&] { return app.active_window() == handle; }, 2000)) << round;
        }
    }
    for (const AnyWindowHandle& handle : handles) app.close_window(handle.id());
}

}  // namespace
}  // namespace platform::ui
