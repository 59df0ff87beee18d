// A window closed from inside one of its own events: by each kind of listener, by a step of its
// frame and by its close request, on the test platform and on Qt's. The event's dispatch and the
// platform's handler below it return through the closed window; it is gone at once for lookups
// and destroyed on the main loop's next turn. Run under the address sanitizer, where a use of
// the destroyed window fails.

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QGuiApplication>
#include <QTest>
#include <QWindow>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/qt_platform.hpp"
#include "platform/ui/window_chrome.hpp"
#include "test_actions.hpp"
#include "window_fixture.hpp"

namespace platform::ui {
namespace {

// How a case closes the window from inside its event.
enum class Close { Remove, Request, AtOnce };

// Carries out one of the three ways to close, from whatever callback calls it. Remove and AtOnce
// go past the should-close callback, while Request asks it first; the count of asks in the first
// test rests on that difference.
void close_it(Close how, Window& w, App& app) {
    switch (how) {
        case Close::Remove: w.remove(); break;
        case Close::Request: w.request_close(); break;
        case Close::AtOnce: app.close_window(w.id()); break;
    }
}

// A frameless window whose pad (0,0 to 100,100, focused) closes the window from each of its
// listeners when `closing` names that listener; the window's own controls lie above it.
struct Closer {
    // Compared with the name each pad listener was built with. A value that no listener has, such
    // as "none", "frame" or "should close", leaves the pad passive, so that the close has to come
    // from somewhere else.
    std::string closing;
    Close how = Close::Remove;
    FocusHandle focus;
    AnyElement render(Window&, Context<Closer>&) {
        // Builds the body of one listener. The name, closing and how are captured by value because
        // the listener runs after render has returned, when the parameter is gone; it also reads
        // nothing from the Closer record while the window is closing.
        auto when = [&](std::string name) {
            return [name, closing = closing, how = how](Window& w, App& app) {
                if (name == closing) close_it(how, w, app);
            };
        };
        // The pad takes up 100 by 100 at the top left of a root that fills the window. Points such
        // as (50, 50) and (60, 60) land on it, and a point further right than 100 misses all of
        // its listeners. Its key context "Pad" together with the tracked focus is what lets a
        // binding limited to that context match.
        return div()
            .size_full()
            .relative_position()
            .child(div()
                       .id("pad")
                       .w(px(100))
                       .h(px(100))
                       .key_context("Pad")
                       .track_focus(focus)
                       .on_mouse_down(MouseButton::left(),
                                      [f = when("mouse down")](const MouseDownEvent&, Window& w, App& a) { f(w, a); })
                       .on_mouse_up(MouseButton::left(),
                                    [f = when("mouse up")](const MouseUpEvent&, Window& w, App& a) { f(w, a); })
                       .on_click([f = when("click")](const ClickEvent&, Window& w, App& a) { f(w, a); })
                       .on_mouse_move([f = when("mouse move")](const MouseMoveEvent&, Window& w, App& a) { f(w, a); })
                       .on_scroll_wheel(
                           [f = when("scroll")](const ScrollWheelEvent&, Window& w, App& a) { f(w, a); })
                       .on_key_down([f = when("key down")](const KeyDownEvent&, Window& w, App& a) { f(w, a); })
                       .on_key_up([f = when("key up")](const KeyUpEvent&, Window& w, App& a) { f(w, a); })
                       .on_action<vantor::Cancel>(
                           [f = when("action")](const vantor::Cancel&, Window& w, App& a) { f(w, a); })
                       .on_drop<ExternalPaths>(
                           [f = when("file drop")](const ExternalPaths&, Window& w, App& a) { f(w, a); }))
            .child(window_controls());
    }
};

// The size is fixed because the cases send input at fixed window positions. The title has to
// differ between cases, since the Qt test finds its native window by it.
WindowOptions closer_options(std::string title) {
    WindowOptions options;
    options.size = {300, 200};
    options.title = std::move(title);
    options.transparent_title_bar = true;
    return options;
}

// Opens the window through the given callable, so that one builder serves both the test platform
// and Qt. The builder refers to this function's parameters, so `open` has to run it before it
// returns. It focuses the pad before the first render; key events and the "Pad" binding depend on
// that focus.
template <class Open>
AnyWindowHandle open_closer(std::string closing, Close how, Open&& open) {
    return open(closer_options("Closer " + closing), [&](Window& w, App& a) {
        FocusHandle focus = w.keyed_focus_handle("pad-focus");
        w.focus(focus);
        // Copies how, since the callback runs in a later frame, after this function has returned.
        if (closing == "frame") w.on_next_frame([how](Window& fw, App& fa) { close_it(how, fw, fa); });
        return a.new_entity<Closer>([&](Context<Closer>&) { return Closer{closing, how, focus}; });
    });
}

// Each case gets an app of its own and is checked twice: right after the event has returned, when
// the window must be gone for lookups, and again after a turn of the main loop, when the platform
// window must be gone too.
TEST(ClosedByItsOwnEvent, EachKindOfListenerClosesItsWindowSafely) {
    struct Case {
        std::string closing;  // the listener that closes the window
        Close how;
        std::function<void(TestPlatformWindow&)> send;
    };
    const Point in_pad{50, 50};
    auto key = [](std::string_view keystroke) { return *Keystroke::parse(keystroke); };
    const std::vector<Case> cases{
        {"mouse down", Close::Remove, [&](TestPlatformWindow& p) { p.send_input(MouseDownEvent{MouseButton::left(), in_pad, {}}); }},
        {"mouse up", Close::Remove, [&](TestPlatformWindow& p) { p.send_input(MouseUpEvent{MouseButton::left(), in_pad, {}}); }},
        {"click", Close::Remove,
         [&](TestPlatformWindow& p) {
             // A click needs the press and the release on the pad. The mouse down and mouse up
             // listeners run too, but their names do not match "click", so the window is still
             // open when the release arrives.
             p.send_input(MouseDownEvent{MouseButton::left(), in_pad, {}});
             p.send_input(MouseUpEvent{MouseButton::left(), in_pad, {}});
         }},
        {"click", Close::AtOnce,
         [&](TestPlatformWindow& p) {
             p.send_input(MouseDownEvent{MouseButton::left(), in_pad, {}});
             p.send_input(MouseUpEvent{MouseButton::left(), in_pad, {}});
         }},
        {"mouse move", Close::Remove, [&](TestPlatformWindow& p) { p.send_input(MouseMoveEvent{{60, 60}, std::nullopt, {}}); }},
        {"scroll", Close::Remove,
         [&](TestPlatformWindow& p) { p.send_input(ScrollWheelEvent{in_pad, ScrollDelta::lines({0, 1}), {}}); }},
        {"key down", Close::Remove, [&](TestPlatformWindow& p) { p.send_input(KeyDownEvent{key("x"), "x"}); }},
        {"key up", Close::Request, [&](TestPlatformWindow& p) { p.send_input(KeyUpEvent{key("x")}); }},
        {"action", Close::Remove, [&](TestPlatformWindow& p) { p.send_input(KeyDownEvent{key("escape"), std::nullopt}); }},
        {"action", Close::AtOnce, [&](TestPlatformWindow& p) { p.send_input(KeyDownEvent{key("escape"), std::nullopt}); }},
        {"file drop", Close::Remove,
         [&](TestPlatformWindow& p) {
             // The drag enters with its paths before it drops, as on a desktop. The window stays
             // open through the first event and closes in the second.
             p.send_input(FileDragEvent{FileDragEvent::Stage::Entered, in_pad, ExternalPaths{{"/tmp/a.wav"}}});
             p.send_input(FileDragEvent{FileDragEvent::Stage::Dropped, in_pad, ExternalPaths{{"/tmp/a.wav"}}});
         }},
        // The window's own close button (its ×), which asks the should-close callback.
        {"none", Close::Remove,
         [](TestPlatformWindow& p) {
             // The window is 300 wide, so x = 276 is 24 from its right edge and well past the pad,
             // which ends at 100. No call to close_it happens in this case; the control itself
             // closes the window, and one ask is expected.
             p.send_input(MouseDownEvent{MouseButton::left(), {276, 24}, {}});
             p.send_input(MouseUpEvent{MouseButton::left(), {276, 24}, {}});
         }},
        // The desktop's close request (Alt+F4), whose should-close callback closes it at once.
        {"should close", Close::AtOnce, [](TestPlatformWindow& p) { p.press_close(); }},
        {"frame", Close::Remove, [](TestPlatformWindow& p) { p.draw_frame(); }},
        {"frame", Close::AtOnce, [](TestPlatformWindow& p) { p.draw_frame(); }},
    };
    for (const Case& c : cases) {
        // Two cases can share a listener name, so the way of closing is added: "click" and "click,
        // closed at once".
        SCOPED_TRACE(c.closing + (c.how == Close::AtOnce ? ", closed at once" : ""));
        TestApp app;
        std::vector<KeyBinding> bindings;
        // Binds escape to the Cancel action inside the "Pad" context, which turns the escape key
        // of the "action" cases into a call of the pad's action listener. The "key down" case
        // sends x, which has no binding.
        bindings.push_back(*KeyBinding::create("escape", std::make_unique<vantor::Cancel>(), *ContextPredicate::parse("Pad")));
        app.app().bind_keys(std::move(bindings));
        int closed = 0;
        Subscription on_closed = app.app().on_window_closed([&](App&) { ++closed; });
        auto handle = open_closer(c.closing, c.how, [&](const WindowOptions& o, auto&& build) {
            return *app.app().open_window<Closer>(o, build);
        });
        TestWindow window(app, handle);
        int asked = 0;
        // Counts the asks and lets the close go ahead. In the "should close" case it has already
        // closed the window itself when it returns true, so the platform goes on with a close that
        // has happened; the closed count must still be 1.
        window.window().on_should_close([&, how = c.how, closing = c.closing](Window& w, App& a) {
            ++asked;
            if (closing == "should close") close_it(how, w, a);
            return true;
        });
        // Settling would draw the frame that the "frame" cases wait for and close the window too
        // early. They leave that frame to draw_frame in their send step.
        if (c.closing != "frame") window.settle();
        // Taken while the window can still be looked up. The reference stays valid after the
        // close, because the window is destroyed on the loop's next turn, and it must not be used
        // after run_until_parked below.
        TestPlatformWindow& platform = window.platform_window();
        c.send(platform);
        EXPECT_FALSE(window.is_open());
        EXPECT_EQ(closed, 1);
        EXPECT_TRUE(platform.closed());
        // One ask for Request, for the close button and for the desktop's request; none when a
        // listener or a frame step closes the window itself. So "key up" with Request gives 1 and
        // "click" with Remove gives 0.
        EXPECT_EQ(asked, c.how == Close::Request || c.closing == "none" || c.closing == "should close" ? 1 : 0);
        // Input still on its way to the closed window reaches nothing; the next turn frees it.
        platform.send_input(MouseDownEvent{MouseButton::left(), in_pad, {}});
        platform.draw_frame();
        app.run_until_parked();
        EXPECT_TRUE(app.platform().opened_windows().empty());
        // Neither the late input nor the destruction reports the close a second time.
        EXPECT_EQ(closed, 1);
    }
}

// Qt's application object refers to argc and argv for as long as it lives, so they are static and
// outlast this function's return. The name is a writable array because argv holds non-const
// pointers.
Application qt_application() {
    static int argc = 1;
    static char name[] = "platform_ui_tests";
    static char* argv[] = {name, nullptr};
    return Application(std::make_unique<QtPlatform>(argc, argv), std::make_unique<MemoryAssets>());
}

// On Qt the event that closes the window comes from the window's own event handler, which
// goes on after the listener returns.
TEST(ClosedByItsOwnEvent, QtWindowClosedByItsClickKeyOrCloseEvent) {
    struct Case {
        std::string closing;
        Close how;
        std::function<void(QWindow*)> send;
    };
    const std::vector<Case> cases{
        {"click", Close::Remove, [](QWindow* q) { QTest::mouseClick(q, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50)); }},
        {"mouse down", Close::AtOnce, [](QWindow* q) { QTest::mousePress(q, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50)); }},
        {"key down", Close::AtOnce, [](QWindow* q) { QTest::keyClick(q, Qt::Key_X); }},
        {"should close", Close::AtOnce,
         [](QWindow* q) {
             // sendEvent delivers at once and does not take ownership, so the event can live on
             // the stack.
             QCloseEvent close;
             QCoreApplication::sendEvent(q, &close);
         }},
    };
    // Qt allows one application object at a time, so all cases share it, unlike the test above.
    // That is why the windows are told apart by title.
    Application app = qt_application();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.closing);
        const AnyWindowHandle handle = open_closer(c.closing, c.how, [&](const WindowOptions& o, auto&& build) {
            return *app.open_window<Closer>(o, build);
        });
        Window* window = app.find_window(handle.id());
        window->on_should_close([closing = c.closing, how = c.how](Window& w, App& a) {
            if (closing == "should close") close_it(how, w, a);
            return true;
        });
        // Mouse positions find the pad's listeners once a frame has been drawn, so input waits for
        // the first one, for at most two seconds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->frame_number() >= 1; }, 2000));
        const QString title = QString::fromStdString("Closer " + c.closing);
        // Searches Qt's current windows on each call and keeps no pointer, so it can be asked
        // again after the window has been destroyed.
        auto qt_window = [&]() -> QWindow* {
            for (QWindow* w : QGuiApplication::topLevelWindows()) {
                if (w->title() == title) return w;
            }
            return nullptr;
        };
        QWindow* qt = qt_window();
        ASSERT_NE(qt, nullptr);
        c.send(qt);
        // The waits run Qt's event loop, which gives the postponed destruction its turn. First the
        // app must no longer find the window, then Qt must no longer list it; neither `window` nor
        // `qt` is used from here on.
        EXPECT_TRUE(QTest::qWaitFor([&] { return app.find_window(handle.id()) == nullptr; }, 2000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return qt_window() == nullptr; }, 2000));
    }
}

}  // namespace
}  // namespace platform::ui
