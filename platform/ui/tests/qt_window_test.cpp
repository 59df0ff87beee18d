// The live window on Qt's offscreen platform: frames on expose and on request, the title, the
// frameless flag and closing from the desktop.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTest>
#include <QScreen>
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

// A box that moves across a blue window.
struct Mover {
    float x = 10;
    AnyElement render(Window&, Context<Mover>&) {
        return div().size_full().relative_position().bg(rgb(0x2050a0)).child(
            div().absolute().left(px(x)).top(px(20)).w(px(30)).h(px(30)).bg(rgb(0xffffff)));
    }
};

TEST(QtWindow, WhatTheWindowShowsFollowsItsScenesAsFramesRepaintInPart) {
    static int argc = 1;
    static char name[] = "platform_ui_tests";
    static char* argv[] = {name, nullptr};
    Application app(std::make_unique<QtPlatform>(argc, argv), std::make_unique<MemoryAssets>());
    WindowOptions options;
    options.size = {200, 80};
    options.title = "Mover";
    Entity<Mover> mover;
    auto handle = app.open_window<Mover>(options, [&](Window&, App& a) {
        mover = a.new_entity<Mover>([](Context<Mover>&) { return Mover{}; });
        return mover;
    });
    ASSERT_TRUE(handle);
    Window* window = app.find_window(handle->id());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->frame_number() >= 1; }, 2000));
    QWindow* qt = find_qt_window("Mover");
    ASSERT_NE(qt, nullptr);
    auto shown = [&](int x, int y) {
        QCoreApplication::processEvents();
        const QImage grab = qt->screen()->grabWindow(qt->winId()).toImage();
        return grab.pixelColor(x, y).rgb() & 0xffffff;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(20, 30) == 0xffffffu; }, 2000));
    EXPECT_EQ(shown(150, 30), 0x2050a0u);
    for (float x : {60.f, 120.f}) {
        const std::uint64_t before = window->frame_number();
        app.update(mover, [x](Mover& m, Context<Mover>& cx) {
            m.x = x;
            cx.notify();
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->frame_number() > before; }, 2000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown(int(x) + 10, 30) == 0xffffffu; }, 2000)) << x;
        EXPECT_EQ(shown(int(x) - 40, 30), 0x2050a0u) << x;  // where the box was
        EXPECT_EQ(shown(5, 5), 0x2050a0u);
    }
    app.close_window(handle->id());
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
