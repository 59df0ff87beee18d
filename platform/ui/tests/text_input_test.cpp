// Text for the focused text input: a key press's text reaches its input handler as the last
// step of the press, after key listeners and bindings; the input method's compositions and
// commits reach it too, and the platform window learns where its caret is.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "test_actions.hpp"
#include "window_fixture.hpp"

namespace platform::ui {
namespace {

using testing::open_tree;

// Shared between the fixture and the handler callbacks, so a test reads here what the callbacks
// wrote.
struct Field {
    // Grows by appending; nothing in the fixture clears it.
    std::string text;
    std::string composition;
};

// Member order matters: the initializer of window calls open(), which uses app, and its render
// callback uses field and focus, so these must come first. The callback holds this, so a fixture
// must stay where it was built.
struct Fixture {
    TestApp app;
    std::shared_ptr<Field> field = std::make_shared<Field>();
    FocusHandle focus;
    TestWindow window = open();

    TestWindow open() {
        std::vector<KeyBinding> bindings;
        bindings.push_back(*KeyBinding::create("q", std::make_unique<vantor::Cut>(), *ContextPredicate::parse("Field")));
        // No context limits this binding and no element here handles Copy, so "w" goes on to
        // become text.
        bindings.push_back(*KeyBinding::create("w", std::make_unique<vantor::Copy>(), std::nullopt));
        app.app().bind_keys(std::move(bindings));
        return open_tree(app, {300, 100}, [this](Window& w, App&) -> AnyElement {
            // Set before paint is built, because paint copies the handle at that moment.
            focus = w.keyed_focus_handle("field-focus");
            auto paint = [field = field, focus = focus](Bounds b, bool&, Window& win, App&) {
                InputHandler handler;
                handler.insert_text = [field](std::string_view text, Window&, App&) { field->text += text; };
                // Replaces the whole composition, unlike insert_text, which appends; an empty
                // string therefore clears it.
                handler.set_composition = [field](std::string_view text, Window&, App&) { field->composition = text; };
                // With the field at the window's origin and 20 px high, this gives a caret at {10,
                // 0} of size {1, 20}.
                handler.caret = {{b.left() + 10, b.top()}, {1, b.size.height}};
                win.handle_input(focus, std::move(handler));
            };
            return div()
                .id("root")
                .size_full()
                .capture_key_down([](const KeyDownEvent& e, Window& win, App&) {
                    // Capture on the root stops "x" before it can reach the field as text.
                    if (e.keystroke.key == "x") win.stop_propagation();
                })
                .child(div()
                           .id("field")
                           .key_context("Field")
                           .w(px(200))
                           .h(px(20))
                           .track_focus(focus)
                           .on_action<vantor::Cut>([](const vantor::Cut&, Window&, App&) {})
                           .child(canvas([](Bounds, Window&, App&) { return false; }, paint).size_full()));
        });
    }
};

TEST(TextInput, KeyTextComesLastAfterListenersAndHandledBindings) {
    Fixture f;
    ASSERT_TRUE(f.window.simulate_keystrokes("a"));
    EXPECT_EQ(f.field->text, "");  // nothing focused

    f.window.window().focus(f.focus);
    // The handler is installed during paint, so a frame has to be drawn after the focus change.
    f.window.settle();
    // A stopped key and a handled binding type nothing; an unhandled binding's key types.
    ASSERT_TRUE(f.window.simulate_keystrokes("a shift-b space x q w cmd-a enter"));
    // "a", "B", a space and "w" arrive; x is stopped, q runs Cut, and cmd-a and enter add no text.
    EXPECT_EQ(f.field->text, "aB w");
}

TEST(TextInput, InputMethodCompositionsAndCommitsAndTheCaret) {
    Fixture f;
    f.window.window().focus(f.focus);
    f.window.settle();
    EXPECT_EQ(f.window.platform_window().text_input(), (Bounds{{10, 0}, {1, 20}}));

    f.window.platform_window().send_input(InputMethodEvent{"", "ka"});
    EXPECT_EQ(f.field->composition, "ka");
    // One event both commits and ends the composition: its first string is appended, its empty
    // second one clears "ka".
    f.window.platform_window().send_input(InputMethodEvent{"か", ""});
    EXPECT_EQ(f.field->text, "か");
    EXPECT_EQ(f.field->composition, "");

    f.window.window().blur();
    f.window.settle();
    EXPECT_EQ(f.window.platform_window().text_input(), std::nullopt);
    f.window.platform_window().send_input(InputMethodEvent{"き", ""});
    // With the field blurred the second commit is dropped, otherwise the text would read "かき".
    EXPECT_EQ(f.field->text, "か");
}

}  // namespace
}  // namespace platform::ui
