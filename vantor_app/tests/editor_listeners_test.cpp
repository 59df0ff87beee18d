/*
 * Tests the helpers that turn a function on the editor, or on another entity, into a listener an
 * element can hold: editor_action, editor_listener, entity_listener and dispatch_button. The
 * editor lives in one window and the listeners run in a second one, reaching the editor through a
 * weak handle. Callbacks write to a shared log, so comparing the log checks both which of them ran
 * and in what order. A test has to open the host window before it sends input or calls a listener,
 * as both need that window.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor_window_fixture.hpp"
#include "platform/ui/action.hpp"
#include "platform/ui/keymap.hpp"
#include "vantor_app/editor/state/listeners.hpp"

namespace listener_glue_test {
// Two actions without data, told apart by type alone. Two are needed to see the order in which a
// button sends them.
LUMORA_ACTIONS(listener_glue_test, Ping, Pong)
}  // namespace listener_glue_test

namespace vantor_app::editor {
namespace {

namespace pui = platform::ui;
using listener_glue_test::Ping;
using listener_glue_test::Pong;
using Log = std::shared_ptr<std::vector<std::string>>;

// A view in a window of its own whose root carries the listeners under test.
struct Host {
    // Shared with the fixture, so what the window's listeners write can be read by the test.
    Log log;
    // Runs on every render with a newly built root, so it must be able to run many times: its
    // captures have to be copied into the listeners, not moved out.
    pui::Fn<pui::Div(pui::Div)> attach;
    pui::FocusHandle focus;

    pui::AnyElement render(pui::Window&, pui::Context<Host>&) {
        pui::Div root =
            pui::div()
                .id("host")
                .key_context("ListenerHost")
                .track_focus(focus)
                .size_full()
                .capture_key_down([log = log](const pui::KeyDownEvent& e, pui::Window&, pui::App&) {
                    // Listens in the capture phase, so a key is logged before the action bound to
                    // it runs.
                    log->push_back("key " + e.keystroke.text());
                })
                .child(pui::div().id("button").w(pui::px(40)).h(pui::px(20)));
        // The root is handed over last, complete with its id, key context and focus, so a test
        // only adds its own listeners or children.
        return attach(std::move(root));
    }
};

// The host window is opened in the editor's own test app, so both windows share one set of
// entities. host is declared last and is therefore destroyed first, before the editor and the app
// it was opened from.
struct Fixture {
    testing::EditorWindow editor;
    Log log = std::make_shared<std::vector<std::string>>();
    std::optional<pui::TestWindow> host;

    // Listeners get a weak handle, so holding one does not keep the editor alive after its window
    // has closed.
    pui::WeakEntity<Editor> weak() { return editor.global().editor; }

    void open_host(pui::Fn<pui::Div(pui::Div)> attach) {
        pui::FocusHandle focus;
        host.emplace(pui::open_test_window<Host>(
            editor.test, pui::WindowOptions{}, [&](pui::Window& w, pui::App& a) {
                // The handle can only be made once there is a window, so it is carried out through
                // the outer variable for the focus call below.
                focus = w.keyed_focus_handle("host-focus");
                return a.new_entity<Host>([&](pui::Context<Host>&) {
                    return Host{log, std::move(attach), focus};
                });
            }));
        host->window().set_dump_enabled(true);
        host->draw();
        // With the focus on the root, the key context ListenerHost applies; a binding limited to
        // that context would not match otherwise.
        host->window().focus(focus);
        host->settle();
    }
};

TEST(ListenerGlue, AKeyRunsItsActionsHandlerOnceOnTheEditorInTheWindowOfTheKey) {
    Fixture f;
    f.editor.app().bind_keys([] {
        std::vector<pui::KeyBinding> keys;
        // The key p is bound only within the context ListenerHost, which the host's root declares.
        keys.push_back(*pui::KeyBinding::create("p", std::make_unique<Ping>(),
                                                *pui::ContextPredicate::parse("ListenerHost")));
        return keys;
    }());
    pui::WindowId seen = 0;
    f.open_host([&, weak = f.weak(), log = f.log](pui::Div root) {
        return std::move(root).on_action<Ping>(editor_action<Ping>(weak, [&, log](EditorCx& cx) {
            log->push_back("handler");
            seen = cx.window.id();
        }));
    });
    ASSERT_TRUE(f.host->simulate_keystrokes("p"));
    // The whole log is compared, so a handler that ran twice would fail here as well as one that
    // did not run.
    EXPECT_EQ(*f.log, (std::vector<std::string>{"key p", "handler"}));
    // The context's window is the one that received the key, not the window the editor lives in.
    EXPECT_EQ(seen, f.host->window().id());
}

TEST(ListenerGlue, ListenersKeptAfterTheEditorWindowClosedRunOnlyTheControlsOwnCallback) {
    Fixture f;
    f.open_host([](pui::Div root) { return root; });
    int handled = 0;
    // Both listeners are made while the editor still exists and are called after it is gone, as
    // happens when an element outlives it.
    auto action = editor_action<Ping>(f.weak(), [&](EditorCx&) { ++handled; });
    auto slider = editor_listener<double>(f.weak(),
                                          pui::Fn<void(const double&, pui::Window&, pui::App&)>(
                                              [log = f.log](double value, pui::Window&, pui::App&) {
                                                  log->push_back("own " + std::to_string(value));
                                              }),
                                          [&](EditorCx&, double) { ++handled; });

    f.editor.window->window().remove();
    f.editor.test.run_until_parked();
    // Makes sure that the editor really is gone; with an editor still alive the calls below would
    // show nothing about this case.
    ASSERT_FALSE(f.weak().upgrade());

    action(Ping{}, f.host->window(), f.editor.app());
    slider(0.5, f.host->window(), f.editor.app());
    EXPECT_EQ(handled, 0);
    // The slider's own callback needs no editor, so it still runs once. std::to_string writes a
    // double with six decimals, so 0.5 reads 0.500000.
    EXPECT_EQ(*f.log, (std::vector<std::string>{"own 0.500000"}));
}

TEST(ListenerGlue, AnElementListenerRunsTheOwnCallbackFirstThenTheBodyWithCapturesAndEvent) {
    struct Case {
        const char* name;
        bool own;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases{
        {"with its own callback", true, {"own 3", "body track 7 value 3 tabs 1"}},
        {"without one", false, {"body track 7 value 3 tabs 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        // One open project gives the editor one tab; the text "tabs 1" in the log shows that the
        // body was given this live editor.
        f.editor.open(testing::small_project());
        f.open_host([](pui::Div root) { return root; });
        // The parameters come in a fixed order: the context, then the captured values (track 7),
        // then the event's value (3).
        auto body = [log = f.log](EditorCx& cx, std::uint64_t track, int value) {
            log->push_back("body track " + std::to_string(track) + " value " +
                           std::to_string(value) + " tabs " +
                           std::to_string(cx.editor.tabs.size()));
        };
        const std::uint64_t track = 7;
        auto shared_own = pui::make_shared_fn<void(int, pui::Window&, pui::App&)>(
            [log = f.log](int value, pui::Window&, pui::App&) {
                log->push_back("own " + std::to_string(value));
            });
        // The two calls pass different types for the own callback, so their results differ in type
        // too; both are wrapped in the same Fn to fit the conditional.
        auto listener = c.own ? pui::Fn<void(int, pui::Window&, pui::App&)>(
                                    editor_listener<int>(f.weak(), shared_own, body, track))
                              : pui::Fn<void(int, pui::Window&, pui::App&)>(
                                    editor_listener<int>(f.weak(), nullptr, body, track));
        listener(3, f.host->window(), f.editor.app());
        EXPECT_EQ(*f.log, c.expected);
    }
}

TEST(ListenerGlue, EntityListenersUpdateTheirOwnEntity) {
    struct Sheet {
        int preset = 0;
    };
    Fixture f;
    f.open_host([](pui::Div root) { return root; });
    pui::Entity<Sheet> sheet =
        f.editor.app().new_entity<Sheet>([](pui::Context<Sheet>&) { return Sheet{}; });
    // The captured 10 comes before the event's value here too: the call with 4 sets preset to 10 +
    // 4 = 14. The nullptr means no own callback.
    auto pick = entity_listener<int>(
        sheet.downgrade(), nullptr,
        [](Sheet& s, pui::Window&, pui::Context<Sheet>& cx, int offset, int index) {
            s.preset = offset + index;
            cx.notify();
        },
        10);
    pick(4, f.host->window(), f.editor.app());
    EXPECT_EQ(f.editor.app().read(sheet).preset, 14);
}

TEST(ListenerGlue, ADispatchButtonSendsItsActionsInOrderFromAClickOrAHandler) {
    Fixture f;
    f.open_host([log = f.log](pui::Div root) {
        return std::move(root)
            .on_action<Ping>(
                [log](const Ping&, pui::Window&, pui::App&) { log->push_back("ping"); })
            .on_action<Pong>(
                [log](const Pong&, pui::Window&, pui::App&) { log->push_back("pong"); })
            .child(pui::div()
                       .id("dispatch")
                       .w(pui::px(40))
                       .h(pui::px(20))
                       .on_click(dispatch_button<Ping, Pong>()));
    });
    // One click sends both actions, in the order of the template arguments.
    f.host->simulate_click("host/dispatch");
    EXPECT_EQ(*f.log, (std::vector<std::string>{"ping", "pong"}));

    f.log->clear();
    // The same helper also fits a handler that gets no click event, only the window and the app.
    const pui::Shared<void(pui::Window&, pui::App&)> button =
        pui::make_shared_fn<void(pui::Window&, pui::App&)>(dispatch_button<Pong>());
    (*button)(f.host->window(), f.editor.app());
    EXPECT_EQ(*f.log, (std::vector<std::string>{"pong"}));
}

}  // namespace
}  // namespace vantor_app::editor
