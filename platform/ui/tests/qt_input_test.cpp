// Real Qt input on the offscreen platform: QTest presses, releases and keys reach the
// framework's listeners with positions, buttons, counts and keystrokes (Ctrl as the command
// key); Enter on the focused pad clicks it at its centre; wheel events bring pixel or line
// deltas with the modifiers; leaving the window ends its hover.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QStyleHints>
#include <QTest>
#include <QWindow>

#include "platform/ui/qt_platform.hpp"
#include "platform/ui/ui.hpp"

namespace platform::ui {
namespace {

// The application of one test on Qt's platform (offscreen under the test environment).
Application qt_application() {
    static int argc = 1;
    static char name[] = "platform_ui_tests";
    static char* argv[] = {name, nullptr};
    return Application(std::make_unique<QtPlatform>(argc, argv), std::make_unique<MemoryAssets>());
}

struct Pad {
    std::vector<std::string>* log;
    bool* hovered;
    FocusHandle focus;
    AnyElement render(Window&, Context<Pad>&) {
        return div()
            .id("pad")
            .size_full()
            .track_focus(focus)
            .on_click([log = log](const ClickEvent& e, Window&, App&) {
                log->push_back("click " + std::to_string(e.click_count()) + " at " +
                               std::to_string(int(e.up.position.x)) + "," + std::to_string(int(e.up.position.y)));
            })
            .on_mouse_down(MouseButton::right(),
                           [log = log](const MouseDownEvent& e, Window&, App&) {
                               log->push_back(std::string("right") + (e.modifiers.shift ? " shift" : ""));
                           })
            .on_key_down([log = log](const KeyDownEvent& e, Window&, App&) {
                log->push_back("key " + e.keystroke.text() + " " + e.key_char.value_or("-"));
            })
            .on_hover([hovered = hovered](const bool& now, Window&, App&) { *hovered = now; })
            .on_scroll_wheel([log = log](const ScrollWheelEvent& e, Window&, App&) {
                const bool lines = e.delta.kind == ScrollDelta::Kind::Lines;
                log->push_back(std::string(lines ? "lines " : "pixels ") + std::to_string(int(e.delta.value.x)) + "," +
                               std::to_string(int(e.delta.value.y)) + (e.modifiers.platform ? " cmd" : "") +
                               (e.modifiers.shift ? " shift" : ""));
            });
    }
};

TEST(QtInput, QTestEventsReachListeners) {
    Application app = qt_application();
    WindowOptions options;
    options.size = {200, 120};
    options.title = "Input pad";
    std::vector<std::string> log;
    bool hovered = false;
    FocusHandle focus;
    auto handle = app.open_window<Pad>(options, [&](Window& w, App& a) {
        focus = w.keyed_focus_handle("pad-focus");
        return a.new_entity<Pad>([&](Context<Pad>&) { return Pad{&log, &hovered, focus}; });
    });
    ASSERT_TRUE(handle);
    Window* window = app.find_window(handle->id());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->frame_number() >= 1; }, 2000));
    QWindow* qt = nullptr;
    for (QWindow* w : QGuiApplication::topLevelWindows()) {
        if (w->title() == "Input pad" && w->isVisible()) qt = w;
    }
    ASSERT_NE(qt, nullptr);

    QTest::mouseClick(qt, Qt::LeftButton, Qt::NoModifier, QPoint(30, 40));
    QTest::mouseClick(qt, Qt::LeftButton, Qt::NoModifier, QPoint(31, 40));
    QTest::mousePress(qt, Qt::RightButton, Qt::ShiftModifier, QPoint(50, 50));
    QTest::mouseRelease(qt, Qt::RightButton, Qt::ShiftModifier, QPoint(50, 50));
    EXPECT_TRUE(window->is_focused(focus));
    QTest::keyClick(qt, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClick(qt, Qt::Key_A);
    QTest::keyClick(qt, Qt::Key_Return);
    QTest::keyClick(qt, Qt::Key_Backtab, Qt::ShiftModifier);
    // A touchpad gives pixels; a wheel notch (120 eighths of a degree) the desktop's lines.
    QWheelEvent touchpad(QPointF(60, 60), qt->mapToGlobal(QPointF(60, 60)), QPoint(0, -7), QPoint(0, -14), Qt::NoButton,
                         Qt::ControlModifier, Qt::ScrollUpdate, false);
    QCoreApplication::sendEvent(qt, &touchpad);
    QWheelEvent notch(QPointF(60, 60), qt->mapToGlobal(QPointF(60, 60)), QPoint(), QPoint(120, 240), Qt::NoButton,
                      Qt::ShiftModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(qt, &notch);
    const int lines = QGuiApplication::styleHints()->wheelScrollLines();
    // Leaving the window ends the hover.
    QTest::mouseMove(qt, QPoint(60, 60));
    EXPECT_TRUE(hovered);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(qt, &leave);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !hovered; }, 2000));
    EXPECT_EQ(log, (std::vector<std::string>{"click 1 at 30,40", "click 2 at 31,40", "right shift",
                                             "key cmd-f -", "key a a", "key enter -", "click 1 at 100,60",
                                             "key shift-tab -", "pixels 0,-7 cmd",
                                             "lines " + std::to_string(lines) + "," + std::to_string(2 * lines) + " shift"}));
    app.close_window(handle->id());
}

// A text input: its paint registers the handler of its text.
struct Entry {
    std::string* text;
    std::string* composition;
    FocusHandle focus;
    AnyElement render(Window&, Context<Entry>&) {
        auto paint = [text = text, composition = composition, focus = focus](Bounds b, bool&, Window& w, App&) {
            InputHandler handler;
            handler.insert_text = [text](std::string_view typed, Window&, App&) { *text += typed; };
            handler.set_composition = [composition](std::string_view c, Window&, App&) { *composition = c; };
            handler.caret = {{b.left() + 4, b.top() + 2}, {1, 16}};
            w.handle_input(focus, std::move(handler));
        };
        return div().id("entry").size_full().track_focus(focus).child(
            canvas([](Bounds, Window&, App&) { return false; }, paint).size_full());
    }
};

TEST(QtInput, TypedTextAndTheInputMethodReachTheFocusedInput) {
    Application app = qt_application();
    WindowOptions options;
    options.size = {200, 40};
    options.title = "Entry";
    std::string text, composition;
    FocusHandle focus;
    auto handle = app.open_window<Entry>(options, [&](Window& w, App& a) {
        focus = w.keyed_focus_handle("entry-focus");
        w.focus(focus);
        return a.new_entity<Entry>([&](Context<Entry>&) { return Entry{&text, &composition, focus}; });
    });
    ASSERT_TRUE(handle);
    Window* window = app.find_window(handle->id());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->frame_number() >= 1; }, 2000));
    QWindow* qt = nullptr;
    for (QWindow* w : QGuiApplication::topLevelWindows()) {
        if (w->title() == "Entry" && w->isVisible()) qt = w;
    }
    ASSERT_NE(qt, nullptr);

    for (char c : std::string("Hi 5!")) QTest::keyClick(qt, c);
    EXPECT_EQ(text, "Hi 5!");

    QInputMethodQueryEvent query(Qt::ImEnabled | Qt::ImCursorRectangle);
    QCoreApplication::sendEvent(qt, &query);
    EXPECT_TRUE(query.value(Qt::ImEnabled).toBool());
    EXPECT_EQ(query.value(Qt::ImCursorRectangle).toRectF(), QRectF(4, 2, 1, 16));

    QInputMethodEvent compose(QStringLiteral("ka"), {});
    QCoreApplication::sendEvent(qt, &compose);
    EXPECT_EQ(composition, "ka");
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("か"));
    QCoreApplication::sendEvent(qt, &commit);
    EXPECT_EQ(text, "Hi 5!か");
    EXPECT_EQ(composition, "");
    app.close_window(handle->id());
}

// Records every pointer move the window sees, window-wide, with the button it says is held.
struct MoveLog {
    std::vector<std::string>* log;
    AnyElement render(Window&, Context<MoveLog>&) {
        auto paint = [log = log](Bounds, bool&, Window& w, App&) {
            w.on_mouse_event<MouseMoveEvent>([log](const MouseMoveEvent& e, Phase phase, Window&, App&) {
                if (phase != Phase::Bubble) return;
                const bool outside = e.position.x < -1000;
                const std::string held = !e.pressed_button                     ? "none"
                                         : *e.pressed_button == MouseButton::left() ? "left"
                                                                                    : "other";
                log->push_back(std::string(outside ? "outside " : "inside ") + held);
            });
        };
        return div().id("moves").size_full().child(canvas([](Bounds, Window&, App&) { return false; }, paint).size_full());
    }
};

// Leaving the window while a button is held (a drag carried past the edge) reports the button
// as still held, so that a drag under way goes on; without a button, the leave is a plain move.
TEST(QtInput, LeavingTheWindowKeepsTheHeldButton) {
    Application app = qt_application();
    WindowOptions options;
    options.size = {200, 120};
    options.title = "Move log";
    std::vector<std::string> log;
    auto handle = app.open_window<MoveLog>(options, [&](Window&, App& a) {
        return a.new_entity<MoveLog>([&](Context<MoveLog>&) { return MoveLog{&log}; });
    });
    ASSERT_TRUE(handle);
    Window* window = app.find_window(handle->id());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->frame_number() >= 1; }, 2000));
    QWindow* qt = nullptr;
    for (QWindow* w : QGuiApplication::topLevelWindows()) {
        if (w->title() == "Move log" && w->isVisible()) qt = w;
    }
    ASSERT_NE(qt, nullptr);

    QTest::mouseMove(qt, QPoint(40, 40));
    QTest::mousePress(qt, Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
    QTest::mouseMove(qt, QPoint(60, 40));
    QEvent held_leave(QEvent::Leave);
    QCoreApplication::sendEvent(qt, &held_leave);
    QTest::mouseRelease(qt, Qt::LeftButton, Qt::NoModifier, QPoint(60, 40));
    QEvent plain_leave(QEvent::Leave);
    QCoreApplication::sendEvent(qt, &plain_leave);
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.size() == 4; }, 2000));
    EXPECT_EQ(log, (std::vector<std::string>{"inside none", "inside left", "outside left", "outside none"}));
    app.close_window(handle->id());
}

// Notes every pointer move in an update of itself; a click, inside an update of itself, makes
// Qt tell the window that the pointer left, as Qt does from inside the call that shows a modal
// panel (a file panel opened by the click) on a desktop.
struct LeaveInClick {
    std::vector<std::string>* log;
    QWindow** qt;
    AnyElement render(Window&, Context<LeaveInClick>& cx) {
        auto paint = [self = cx.weak_entity(), log = log](Bounds, bool&, Window& w, App&) {
            w.on_mouse_event<MouseMoveEvent>([self, log](const MouseMoveEvent& e, Phase phase, Window&, App& app) {
                if (phase != Phase::Bubble) return;
                (void)self.update(app, [&](LeaveInClick&, Context<LeaveInClick>&) {
                    log->push_back(e.position.x < -1000 ? "left" : "moved");
                });
            });
        };
        return div()
            .id("opener")
            .size_full()
            .on_click([self = cx.weak_entity(), log = log, qt = qt](const ClickEvent&, Window&, App& app) {
                (void)self.update(app, [&](LeaveInClick&, Context<LeaveInClick>&) {
                    log->push_back("opening");
                    QEvent leave(QEvent::Leave);
                    QCoreApplication::sendEvent(*qt, &leave);
                    log->push_back("opened");
                });
            })
            .child(canvas([](Bounds, Window&, App&) { return false; }, paint).size_full());
    }
};

// The leave that comes from inside a click's update ends the hover after that update, so the
// move listener that updates the same entity runs after it rather than inside it.
TEST(QtInput, ALeaveSentDuringAnUpdateEndsTheHoverAfterIt) {
    Application app = qt_application();
    WindowOptions options;
    options.size = {200, 120};
    options.title = "Leave in click";
    std::vector<std::string> log;
    QWindow* qt = nullptr;
    auto handle = app.open_window<LeaveInClick>(options, [&](Window&, App& a) {
        return a.new_entity<LeaveInClick>([&](Context<LeaveInClick>&) { return LeaveInClick{&log, &qt}; });
    });
    ASSERT_TRUE(handle);
    Window* window = app.find_window(handle->id());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->frame_number() >= 1; }, 2000));
    for (QWindow* w : QGuiApplication::topLevelWindows()) {
        if (w->title() == "Leave in click" && w->isVisible()) qt = w;
    }
    ASSERT_NE(qt, nullptr);

    QTest::mouseMove(qt, QPoint(40, 40));
    QTest::mouseClick(qt, Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
    EXPECT_TRUE(QTest::qWaitFor([&] { return log.size() >= 4; }, 2000));
    EXPECT_EQ(log, (std::vector<std::string>{"moved", "opening", "opened", "left"}));
    app.close_window(handle->id());
}

}  // namespace
}  // namespace platform::ui
