// Key and action dispatch on the window's dispatch tree, focus, Tab traversal and the focus
// ring's modality.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "test_actions.hpp"
#include "window_fixture.hpp"

namespace platform::ui {
namespace {

using testing::open_tree;
using Log = std::shared_ptr<std::vector<std::string>>;

// Both results are dereferenced without a check, so the keystroke and the context must be text
// that parses. The action is moved into the binding.
KeyBinding binding(std::string_view keystroke, std::unique_ptr<Action> action, std::string_view context) {
    return *KeyBinding::create(keystroke, std::move(action), *ContextPredicate::parse(context));
}

// Editor root > start screen > focused leaf input; each logs its key listeners of both
// phases and its actions, and the listener named `stopper` stops the event.
struct Nested {
    // The listeners hold copies of this pointer, so a test can empty the log between runs without
    // building the tree again.
    Log log = std::make_shared<std::vector<std::string>>();
    // Shared for the same reason. An empty string stops nothing, because the labels it is compared
    // with all end in "capture" or "bubble".
    std::shared_ptr<std::string> stopper = std::make_shared<std::string>();
    // Filled in by the test's root builder, so it is usable only once the window has been opened.
    FocusHandle leaf;

    // Makes one level around a finished child, so a tree is written from the outside in but built
    // from the inside out. The name becomes the element id and the prefix of each log entry, while
    // the context is what key bindings are matched against.
    Div level(std::string name, std::string context, std::optional<FocusHandle> focus, Div child) const {
        // Captures the two shared pointers rather than `this`, so the listeners do not depend on
        // the address of the Nested object.
        auto key = [log = log, stopper = stopper](std::string label) {
            return [log, stopper, label](const KeyDownEvent& e, Window& w, App&) {
                // Logged before the stop, so the listener that stops the event is itself the last
                // listener in the expected log.
                log->push_back(label + " " + e.keystroke.text());
                if (*stopper == label) w.stop_propagation();
            };
        };
        auto act = [log = log](std::string label) {
            return [log, label](const Action& a, Window&, App&) { log->push_back(label + " " + std::string(a.name())); };
        };
        Div d = div().id(ElementId(name)).key_context(context).size_full();
        if (focus) d = std::move(d).track_focus(*focus);
        // Every level listens for the same three actions, so the prefix in the log shows which
        // level an action reached.
        return std::move(d)
            .capture_key_down(key(name + " capture"))
            .on_key_down(key(name + " bubble"))
            .on_action<vantor::FullScreen>(act(name))
            .on_action<vantor::Undo>(act(name))
            .on_action<vantor::Cancel>(act(name))
            .child(std::move(child));
    }
};

// Drives one tree through several stop points and compares the whole log each time, which checks
// the order of the listeners as well as who ran.
TEST(Keys, ListenersOfBothPhasesRunBeforeBindingsAndTheDeepestContextWins) {
    TestApp app;
    std::vector<KeyBinding> bindings;
    bindings.push_back(binding("cmd-f", std::make_unique<vantor::FullScreen>(), "VantorEditor"));
    bindings.push_back(binding("cmd-z", std::make_unique<vantor::Undo>(), "VantorEditor"));
    // The second binding for cmd-z. With the leaf focused both contexts lie on the dispatch path,
    // so the two compete and the log shows which action won.
    bindings.push_back(binding("cmd-z", std::make_unique<vantor::Cancel>(), "Input"));
    app.app().bind_keys(std::move(bindings));

    Nested n;
    // The builder captures `n` by reference and sets its leaf handle. `n` is declared before the
    // window and so outlives it.
    TestWindow window = open_tree(app, {200, 100}, [&n](Window& w, App&) -> AnyElement {
        n.leaf = w.keyed_focus_handle("leaf-focus");
        return n.level("editor", "VantorEditor", std::nullopt,
                       n.level("start", "StartScreen", std::nullopt, n.level("input", "Input", n.leaf, div())));
    });
    window.window().focus(n.leaf);
    window.settle();

    struct Case {
        std::string keys;
        std::string stopper;
        std::vector<std::string> expected;
    };
    // The full route of one key: down from the root in the capture phase, then back up from the
    // leaf in the bubble phase.
    const std::vector<std::string> listeners{
        "editor capture cmd-f", "start capture cmd-f", "input capture cmd-f",
        "input bubble cmd-f",   "start bubble cmd-f",  "editor bubble cmd-f",
    };
    // Takes the first list by value, so appending to it leaves `listeners` unchanged for the next
    // case.
    auto with = [](std::vector<std::string> v, std::vector<std::string> more) {
        v.insert(v.end(), more.begin(), more.end());
        return v;
    };
    // A stopped key has no action entry, since bindings come after the listeners. With "start
    // bubble" as stopper the first five entries remain, ending at that listener. With "editor
    // bubble" all six listeners run and the last one still keeps the cmd-z binding from firing.
    const std::vector<Case> cases{
        // Nobody stops Ctrl+F: the editor binding runs after all listeners; its action goes
        // to the deepest listener of the kind.
        {"cmd-f", "", with(listeners, {"input vantor::FullScreen"})},
        // A start-screen bubble listener takes Ctrl+F although the editor binds it.
        {"cmd-f", "start bubble", {listeners.begin(), listeners.begin() + 5}},
        // A capture listener sees the key first and can stop it before the input does.
        {"cmd-f", "editor capture", {"editor capture cmd-f"}},
        // The input's own binding beats the editor's.
        {"cmd-z", "editor bubble",
         {"editor capture cmd-z", "start capture cmd-z", "input capture cmd-z", "input bubble cmd-z",
          "start bubble cmd-z", "editor bubble cmd-z"}},
        {"cmd-z", "", with({"editor capture cmd-z", "start capture cmd-z", "input capture cmd-z",
                            "input bubble cmd-z", "start bubble cmd-z", "editor bubble cmd-z"},
                           {"input vantor::Cancel"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys + " stopped by '" + c.stopper + "'");
        // Emptied in place, as is the stopper below: the listeners keep the old pointers, so
        // assigning new ones here would cut them off from the test.
        n.log->clear();
        *n.stopper = c.stopper;
        ASSERT_TRUE(window.simulate_keystrokes(c.keys));
        EXPECT_EQ(*n.log, c.expected);
    }

    // Without focus the dispatch goes to the root view's outermost element only.
    window.window().blur();
    window.settle();
    n.log->clear();
    *n.stopper = "";
    ASSERT_TRUE(window.simulate_keystrokes("cmd-f"));
    // The start and input levels are missing although they are still drawn, and the editor binding
    // still matches because its context sits on the outermost element.
    EXPECT_EQ(*n.log,
              (std::vector<std::string>{"editor capture cmd-f", "editor bubble cmd-f", "editor vantor::FullScreen"}));
    // A keystroke that cannot be understood gives an error with a message.
    EXPECT_EQ(window.simulate_keystrokes("cmd-nothing").error().empty(), false);
}

// Registers a window listener for each vantor action, dispatches each action once, and then counts
// the runs per phase. Undo also has an app listener and Quit has nothing but one, which separates
// the handled case from the unhandled one.
TEST(Keys, ActionsOnTheRootRunOnceInTheBubblePhaseAndTheAppFallbackOnlyWhenUnhandled) {
    TestApp app;
    auto ran = std::make_shared<std::map<std::string, int>>();
    auto captured = std::make_shared<int>(0);
    TestWindow window = open_tree(app, {100, 100}, [ran, captured](Window&, App&) -> AnyElement {
        // The second canvas callback registers straight on the window. Such a listener is called
        // in both phases and is told which, so it has to sort them itself.
        return div().size_full().child(canvas([](Bounds, Window&, App&) {}, [ran, captured](Bounds, bool&, Window& w, App&) {
            for (const ActionDescriptor& d : action_registry().descriptors()) {
                // Leaves out other namespaces. Were shell::Quit registered here too, it would
                // count as handled and never reach the app listener.
                if (!d.name.starts_with("vantor::")) continue;
                w.on_action(d.type, [ran, captured](const Action& a, Phase phase, Window&, App&) {
                    if (phase == Phase::Capture) ++*captured;
                    if (phase == Phase::Bubble) ++(*ran)[std::string(a.name())];
                });
            }
        }));
    });
    // The app listeners capture these counters by reference, so they must be declared before the
    // subscriptions.
    int fallback_quit = 0, fallback_undo = 0;
    Subscription quit = app.app().on_action<shell::Quit>([&](const shell::Quit&, App&) { ++fallback_quit; });
    Subscription undo = app.app().on_action<vantor::Undo>([&](const vantor::Undo&, App&) { ++fallback_undo; });
    for (const ActionDescriptor& d : action_registry().descriptors()) {
        if (!d.name.starts_with("vantor::")) continue;
        // Builds the action from an empty JSON object, so each vantor action has to be
        // constructible without arguments. The result wraps an owning pointer, hence the double
        // dereference below.
        auto action = d.build("{}");
        ASSERT_TRUE(action) << d.name;
        window.window().dispatch_action(**action);
    }
    window.window().dispatch_action(shell::Quit());
    // The map is keyed by name, so its size counts distinct actions, and a listener that ran twice
    // would show up as a count of 2 in the loop. Adding or removing a vantor action changes this
    // number and the capture total below.
    EXPECT_EQ(ran->size(), 104u);
    for (const auto& [name, count] : *ran) EXPECT_EQ(count, 1) << name;
    EXPECT_EQ(*captured, 104);
    // Undo was dispatched too, but the window listener handled it first.
    EXPECT_EQ(fallback_undo, 0);
    EXPECT_EQ(fallback_quit, 1);
}

// Three tab stops and a focusable element that is not one, in paint order a, (skip), b, c.
struct TabStops {
    // Index i belongs to the i-th name in build(), and focused() relies on that order.
    std::vector<FocusHandle> handles;
    Log log = std::make_shared<std::vector<std::string>>();

    // The key listener captures `this`, so the object must outlive the window and must not move.
    // The tests declare it before the window.
    AnyElement build(Window& w) {
        // The builder can run again for a later frame. Without this the list would grow, and
        // focused() would index past its four names.
        handles.clear();
        Div row = div().flex_row();
        for (std::string name : {"a", "skip", "b", "c"}) {
            // The handle is looked up by a key made from the name, such as "a-focus". Only "skip"
            // is taken out of the Tab order; it still tracks a focus handle.
            FocusHandle h = w.keyed_focus_handle(name + "-focus").tab_stop(name != "skip");
            handles.push_back(h);
            row = std::move(row).child(div()
                                           .id(ElementId(name))
                                           .w(px(40))
                                           .h(px(40))
                                           .track_focus(h)
                                           .focus_visible([](Style s) {
                                               // Adds exactly one shadow, and nothing else in this
                                               // tree adds any, so a test can count shadows to
                                               // count rings.
                                               s.shadows.push_back(BoxShadow{rgb(0x0070f0), {0, 0}, 0, 2});
                                               return s;
                                           }));
        }
        // Tab moves the focus because of this listener on the row, which sees the key as it
        // bubbles up from the focused element.
        return std::move(row).on_key_down([this](const KeyDownEvent& e, Window& win, App&) {
            if (e.keystroke.key != "tab") return;
            if (e.keystroke.modifiers.shift) {
                win.focus_prev();
            } else {
                win.focus_next();
            }
        });
    }
    // Gives an empty string when none of the four has the focus. The names must stay in the same
    // order as in build().
    std::string focused(const Window& w) const {
        const char* names[] = {"a", "skip", "b", "c"};
        for (std::size_t i = 0; i < handles.size(); ++i) {
            if (w.is_focused(handles[i])) return names[i];
        }
        return "";
    }
};

// The root logs whatever key bubbles up to it, so a missing "root" line means that the key was
// used up by the click or stopped on the way.
TEST(Keys, EnterAndSpaceClickTheFocusedElementUnlessStopped) {
    TestApp app;
    Log log = std::make_shared<std::vector<std::string>>();
    auto stop_space = std::make_shared<bool>(false);
    FocusHandle ok;
    TestWindow window = open_tree(app, {300, 100}, [&, log, stop_space](Window& w, App&) -> AnyElement {
        ok = w.keyed_focus_handle("ok-focus");
        return div()
            .id("root")
            .size_full()
            .capture_key_down([stop_space](const KeyDownEvent& e, Window& w, App&) {
                if (*stop_space && e.keystroke.key == "space") w.stop_propagation();
            })
            .on_key_down([log](const KeyDownEvent& e, Window&, App&) { log->push_back("root " + e.keystroke.text()); })
            .child(div().id("ok").w(px(80)).h(px(20)).track_focus(ok).on_click([log](const ClickEvent& e, Window&, App&) {
                log->push_back(std::string(e.is_keyboard() ? "keyboard" : "mouse") + " click " +
                               std::to_string(e.click_count()));
            }));
    });
    window.window().focus(ok);
    ASSERT_TRUE(window.simulate_keystrokes("enter space shift-enter a"));
    // Plain enter and space click and go no further. With shift held, enter is an ordinary key and
    // reaches the root, as "a" does.
    EXPECT_EQ(*log, (std::vector<std::string>{"keyboard click 1", "keyboard click 1", "root shift-enter", "root a"}));

    log->clear();
    *stop_space = true;
    // The capture listener on the root stops space before it can become a click, so this adds
    // nothing to the log. After the blur, enter finds no focused element to click and reaches only
    // the root.
    ASSERT_TRUE(window.simulate_keystrokes("space"));
    window.window().blur();
    ASSERT_TRUE(window.simulate_keystrokes("enter"));
    EXPECT_EQ(*log, (std::vector<std::string>{"root enter"}));
}

TEST(Focus, TabCyclesThroughTabStopsInPaintOrder) {
    TestApp app;
    TabStops stops;
    TestWindow window = open_tree(app, {300, 100}, [&stops](Window& w, App&) { return stops.build(w); });
    std::vector<std::string> seen;
    for (const char* keys : {"tab", "tab", "tab", "tab", "shift-tab", "shift-tab"}) {
        ASSERT_TRUE(window.simulate_keystrokes(keys));
        window.settle();
        seen.push_back(stops.focused(window.window()));
    }
    // The first Tab starts from no focus and lands on a. The next ones pass over "skip", reach c
    // and wrap to a; shift-tab then wraps back from a to c and goes on to b.
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c", "a", "c", "b"}));

    // The last step left the focus on b, so the dump must agree.
    const base::JsonObject* b = find_dump_node(window.dump(), "b");
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(*b->find("focusable")->as_bool());
    EXPECT_TRUE(*b->find("focused")->as_bool());
    EXPECT_FALSE(*find_dump_node(window.dump(), "skip")->find("tab_stop")->as_bool());
}

TEST(Focus, RingAfterTabButNotAfterAClick) {
    TestApp app;
    TabStops stops;
    TestWindow window = open_tree(app, {300, 100}, [&stops](Window& w, App&) { return stops.build(w); });
    // Reads the current scene on each call, so it has to follow a settle() to reflect the latest
    // focus change.
    auto rings = [&] { return window.scene().all<Shadow>().size(); };

    window.simulate_click("b");
    window.settle();
    EXPECT_EQ(stops.focused(window.window()), "b");
    EXPECT_FALSE(window.window().focus_visible());
    EXPECT_EQ(rings(), 0u);

    // Moves on from b, which the click focused, so a press sets the starting point for Tab even
    // though it shows no ring.
    ASSERT_TRUE(window.simulate_keystrokes("tab"));
    window.settle();
    EXPECT_EQ(stops.focused(window.window()), "c");
    EXPECT_EQ(rings(), 1u);

    // Focus set by code after keyboard input shows the ring; after a press it does not.
    window.window().focus(stops.handles[0]);
    window.settle();
    EXPECT_EQ(rings(), 1u);
    // The four boxes cover 160 by 40 pixels at most, so this press lands beside them. It serves
    // only to make the pointer the last input before code sets the focus.
    window.simulate_click({290, 90});
    window.window().focus(stops.handles[2]);
    window.settle();
    EXPECT_EQ(rings(), 0u);
}

// The outer element is always drawn and the inner one only while `shown` is true, so the test can
// take the focused element out of the tree.
TEST(Focus, AFocusedElementNoLongerDrawnHandsTheFocusToItsNearestDrawnAncestor) {
    TestApp app;
    const FocusHandle outer = app.app().new_focus_handle();
    FocusHandle inner;
    auto shown = std::make_shared<bool>(true);
    Log log = std::make_shared<std::vector<std::string>>();
    TestWindow window = open_tree(app, {300, 100}, [&, shown, log](Window& w, App&) -> AnyElement {
        inner = w.keyed_focus_handle("inner-focus");
        Div root = div().id("outer").size_full().track_focus(outer).on_action<vantor::Undo>(
            [log](const Action& a, Window&, App&) { log->push_back("outer " + std::string(a.name())); });
        if (*shown) root = std::move(root).child(div().id("inner").w(px(50)).h(px(50)).track_focus(inner));
        return root;
    });
    window.window().focus(inner);
    window.settle();
    // Makes sure that the inner element really had the focus, as otherwise the later check on the
    // outer one would prove nothing about a handover.
    ASSERT_TRUE(window.window().is_focused(inner));
    window.window().dispatch_action(vantor::Undo{});

    *shown = false;
    // `shown` is a plain flag that the window does not watch, so a redraw has to be requested.
    window.window().refresh();
    window.settle();
    EXPECT_TRUE(window.window().is_focused(outer));
    window.window().dispatch_action(vantor::Undo{});
    // The same entry twice, by different routes: the first Undo bubbled up from the inner element,
    // the second was dispatched with the outer one focused.
    EXPECT_EQ(*log, (std::vector<std::string>{"outer vantor::Undo", "outer vantor::Undo"}));
}

// Clicks through four situations: a focusable child, a focusable child that refuses the focus, and
// a child without a handle that first claims the press and then lets it through.
TEST(Focus, PressFocusesUnlessClaimedAndFocusEventsFollow) {
    TestApp app;
    auto claim = std::make_shared<bool>(false);
    // The outer handle is a record's own, the inner one kept per element id.
    const FocusHandle outer = app.app().new_focus_handle();
    FocusHandle inner;
    TestWindow window = open_tree(app, {300, 100}, [&, claim](Window& w, App&) -> AnyElement {
        inner = w.keyed_focus_handle("inner-focus");
        return div()
            .id("outer")
            .size_full()
            .flex_row()
            .track_focus(outer)
            .child(div().id("inner").w(px(50)).h(px(50)).track_focus(inner))
            // Focusable, but its own press listener keeps the focus where it is.
            .child(div().id("header").w(px(50)).h(px(50)).track_focus(w.keyed_focus_handle("header-focus"))
                       .on_mouse_down(MouseButton::left(),
                                      [](const MouseDownEvent&, Window& w, App&) { w.prevent_default(); }))
            .child(div().id("grip").w(px(50)).h(px(50)).on_mouse_down(MouseButton::left(),
                                                                       [claim](const MouseDownEvent&, Window& w, App&) {
                                                                           if (*claim) w.prevent_default();
                                                                       }));
    });
    std::vector<std::string> events;
    // `inner` is set by the root builder, so this subscription has to come after open_tree.
    Subscription in = window.window().on_focus_in(inner, [&](Window&, App&) { events.push_back("inner in"); });
    Subscription out = window.window().on_focus_out(inner, [&](Window&, App&) { events.push_back("inner out"); });
    // The outer handle hears focus entering and leaving it, not moves inside it.
    Subscription outer_in = window.window().on_focus_in(outer, [&](Window&, App&) { events.push_back("outer in"); });
    Subscription outer_out = window.window().on_focus_out(outer, [&](Window&, App&) { events.push_back("outer out"); });

    EXPECT_NE(inner, outer);
    EXPECT_NE(app.app().new_focus_handle(), outer);
    window.simulate_click("outer/inner");
    EXPECT_TRUE(window.window().is_focused(inner));
    window.settle();
    // Containing the focus is not the same as having it: the outer handle contains it here while
    // the inner one is focused.
    EXPECT_TRUE(outer.contains_focused(window.window()));
    EXPECT_FALSE(inner.contains_focused(window.window()) && outer.is_focused(window.window()));

    window.simulate_click("outer/header");
    // The header has a focus handle of its own, yet prevent_default() in its press listener leaves
    // the focus on the inner element.
    EXPECT_TRUE(window.window().is_focused(inner));
    *claim = true;
    window.simulate_click("outer/grip");
    EXPECT_TRUE(window.window().is_focused(inner));
    *claim = false;
    window.simulate_click("outer/grip");
    // The grip tracks no handle, so an unclaimed press on it focuses the nearest ancestor that
    // does.
    EXPECT_TRUE(window.window().is_focused(outer));
    // The first click enters both handles, outer first. The header and the claimed grip add
    // nothing. The last press moves the focus from inner to outer, which leaves the inner handle
    // but stays within the outer one, so there is no "outer out" yet.
    EXPECT_EQ(events, (std::vector<std::string>{"outer in", "inner in", "inner out"}));

    window.window().blur();
    EXPECT_EQ(window.window().focused(), std::nullopt);
    EXPECT_EQ(events.back(), "outer out");
}

}  // namespace
}  // namespace platform::ui
