// Text inputs on the kit's bindings: typing and its events, Enter and Ctrl+Enter, undo inside
// the field against a program binding, the clipboard, focus events, the pointer, scrolling the
// caret into view, and the text area's wrapping, line moves and scrolling.

#include "platform/kit/components/text_input.hpp"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "kit_window.hpp"
#include "platform/kit/theme.hpp"

namespace platform::kit {
namespace {

using testing::bounds_of;
using testing::KitApp;
using testing::open_tree;
using State = ui::Entity<TextInputState>;

namespace program {
// Exercises one text input or text area at a time inside a div that acts as an editor, with its
// own undo action to compete for Ctrl+Z. The field helper builds the window, records the input's
// events in a log and counts the editor's undos; its methods send keys or text and then settle, so
// a test can read the state straight away. Checks look at three levels: the model's text, cursor
// and selection, the layout and scroll of the last frame, and the caret quad in the scene. Within
// a test the steps share one field and build on each other.
LUMORA_ACTIONS(program, Undo)
}  // namespace program

// A window with one input (or text area) in an editor-like context, and a log of its events.
struct Field {
    KitApp kit;
    std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();
    // Counts runs of the program's own undo, so a test can tell whether Ctrl+Z was handled by the
    // field or went on to the editor.
    std::shared_ptr<int> editor_undos = std::make_shared<int>(0);
    std::optional<State> state;
    std::optional<ui::FocusHandle> editor_focus;
    std::vector<ui::Subscription> subscriptions;
    // Stays last: its initialiser calls open, which uses kit and hands out a callback that fills
    // state and editor_focus. Members declared after it would still be unconstructed then.
    ui::TestWindow window;

    // Giving area_height makes a text area of that height; leaving it out makes a single-line
    // input. The subscriptions dereference state, so they rely on the tree having been built while
    // window was initialised.
    explicit Field(float width = 200, std::optional<float> area_height = std::nullopt)
        : window(open(width, area_height)) {
        subscribe<TextInputState::Change>("change");
        subscribe<TextInputState::Focus>("focus");
        subscribe<TextInputState::Blur>("blur");
        subscriptions.push_back(kit.app().subscribe<TextInputState::PressEnter>(
            *state, [log = log](State, const TextInputState::PressEnter& e, ui::App&) {
                log->push_back(e.secondary ? "secondary enter" : "enter");
            }));
    }

    ui::TestWindow open(float width, std::optional<float> area_height) {
        std::vector<ui::KeyBinding> program;
        // Bound as cmd-z, which the tests reach by pressing ctrl-z. The context it needs is set on
        // the div around the input, so the binding is a candidate even while the input has the
        // focus.
        program.push_back(*ui::KeyBinding::create("cmd-z", std::make_unique<program::Undo>(),
                                                  *ui::ContextPredicate::parse("VantorEditor")));
        kit.app().bind_keys(std::move(program));
        return open_tree(kit, {400, 200},
                         [this, width, area_height](ui::Window& w, ui::App& a) -> ui::AnyElement {
                             // The callback can run again when the window redraws; creating the
                             // state only once keeps the text, the undo history and the
                             // subscriptions attached to the same input.
                             if (!state)
                                 state = TextInputState::create(w, a, area_height.has_value());
                             editor_focus = w.keyed_focus_handle("editor-focus");
                             return ui::div()
                                 .id("editor")
                                 .track_focus(*editor_focus)
                                 .key_context("VantorEditor")
                                 .size_full()
                                 .p(20)
                                 .text_size(14)
                                 .line_height(20)
                                 .on_action<program::Undo>(
                                     [undos = editor_undos](const program::Undo&, ui::Window&,
                                                            ui::App&) { ++*undos; })
                                 .child(ui::div()
                                            .id("box")
                                            .w(ui::px(width))
                                            .child(area_height ? text_area(*state, *area_height)
                                                               : text_input(*state)));
                         });
    }

    template <class E>
    void subscribe(std::string name) {
        // The handler holds copies of the log pointer and the name, so it does not depend on the
        // arguments of this call.
        subscriptions.push_back(kit.app().subscribe<E>(
            *state, [log = log, name](State, const E&, ui::App&) { log->push_back(name); }));
    }

    const TextInputState& input() { return kit.app().read(*state); }
    // Focus events are delivered as queued work, so that is run before settling; otherwise the log
    // could lack the entry a test expects.
    void focus() {
        input().focus(window.window());
        kit.test.run_until_parked();
        window.settle();
    }
    void keys(std::string_view keys) {
        // A failed ASSERT returns from this helper only; the test that called it goes on with its
        // next line.
        ASSERT_TRUE(window.simulate_keystrokes(keys));
        kit.test.run_until_parked();
        window.settle();
    }
    void set_text(std::string_view text) {
        // Sets the text on the state directly, without key events, so it needs no focus.
        kit.app().update(*state, [&](TextInputState& s, ui::Context<TextInputState>& cx) {
            s.set_text(text, cx);
        });
        window.settle();
    }
    // Finds the caret in the drawn scene by its theme colour together with its width of 1.5, so
    // another quad of the same colour is not taken for it. Gives nullopt when no caret is drawn,
    // as after a blur.
    std::optional<ui::Bounds> caret() {
        const ui::Hsla caret = Theme::global(kit.app()).colour(ThemeKey::Caret);
        for (const ui::Quad* q : window.scene().all<ui::Quad>()) {
            if (q->background.solid == caret && q->bounds.size.width == 1.5f) return q->bounds;
        }
        return std::nullopt;
    }
};

// A screen reader reads the input as a text input with its text, named by its placeholder
// until it is given a name of its own.
TEST(TextInput, IsNamedByItsPlaceholderOrItsOwnName) {
    Field f;
    auto named = [&] {
        f.window.settle();
        const ui::AccessibilityTree& tree = *f.window.window().accessibility_tree();
        for (const ui::AccessibilityNode& node : tree.nodes())
            if (node.props.role == ui::Role::TextInput) return node.props.label;
        // A marker instead of an empty string, because an empty label is a valid result below and
        // a missing node must not pass for it.
        return std::string("<no text input>");
    };
    f.set_text("Sequence 2");
    // The text itself is not used as the name: with neither placeholder nor name set, the label
    // stays empty.
    EXPECT_EQ(named(), "");
    f.kit.app().update(*f.state, [&](TextInputState& s, ui::Context<TextInputState>& cx) {
        s.set_placeholder("Search", cx);
    });
    EXPECT_EQ(named(), "Search");
    f.kit.app().update(*f.state, [&](TextInputState& s, ui::Context<TextInputState>& cx) {
        s.set_accessible_name("Name", cx);
    });
    EXPECT_EQ(named(), "Name");
}

TEST(TextInput, TypingEmitsChangesAndEnterPressEnter) {
    Field f;
    f.focus();
    f.keys("1 2 + 4 enter ctrl-enter");
    EXPECT_EQ(f.input().text(), "12+4");
    EXPECT_EQ(*f.log, (std::vector<std::string>{"focus", "change", "change", "change", "change",
                                                "enter", "secondary enter"}));
    // A caret shows while focused, at the end of the text.
    ASSERT_TRUE(f.caret());
    EXPECT_GT(f.caret()->origin.x, bounds_of(f.window, "kit-root/editor/box")[0] + 10);

    // Emptied so that the next comparison sees the blur alone.
    f.log->clear();
    f.window.window().blur();
    f.kit.test.run_until_parked();
    EXPECT_EQ(*f.log, (std::vector<std::string>{"blur"}));
    f.window.settle();
    EXPECT_FALSE(f.caret());
}

TEST(TextInput, InputMethodCompositionsShowInPlaceUntilCommitted) {
    Field f;
    f.set_text("ab");
    f.focus();
    f.keys("left");
    // The first string is the text to commit, the second the composition still in progress. With
    // the caret between a and b, ka is displayed as akab while the text remains ab.
    f.window.platform_window().send_input(ui::InputMethodEvent{"", "ka"});
    f.window.settle();
    EXPECT_EQ(f.input().text(), "ab");
    EXPECT_EQ(f.input().model().display_text(), "akab");
    EXPECT_TRUE(f.log->empty() || f.log->back() != "change");
    f.window.platform_window().send_input(ui::InputMethodEvent{"か", ""});
    f.window.settle();
    EXPECT_EQ(f.input().text(), "aかb");
    EXPECT_EQ(f.log->back(), "change");
}

TEST(TextInput, CtrlZUndoesInTheFieldAlthoughTheProgramBindsIt) {
    Field f;
    f.set_text("draft");
    f.focus();
    f.keys("space o n e");
    EXPECT_EQ(f.input().text(), "draft one");
    f.keys("ctrl-z");
    // One undo takes back the space and all three letters, so typing in a run is a single step and
    // the text set beforehand is kept.
    EXPECT_EQ(f.input().text(), "draft");
    EXPECT_EQ(*f.editor_undos, 0);
    f.keys("ctrl-shift-z");
    EXPECT_EQ(f.input().text(), "draft one");

    // Outside the field the program's binding runs.
    f.window.window().focus(*f.editor_focus);
    f.keys("ctrl-z");
    EXPECT_EQ(*f.editor_undos, 1);
}

TEST(TextInput, EditingKeysAndTheClipboard) {
    Field f;
    f.set_text("hello big world");
    f.focus();
    struct Case {
        const char* keys;
        const char* text;
        const char* selected;
    };
    // The rows run in order on one field, each starting from the text, caret and selection the row
    // before left. In the third, ctrl-right stops after ello and ctrl-shift-right then selects the
    // space with big, which the fourth cuts. In the fifth, right drops the selection first, so the
    // paste adds to the text instead of replacing it.
    const Case cases[] = {
        {"ctrl-backspace", "hello big ", ""},
        {"home delete", "ello big ", ""},
        {"ctrl-right ctrl-shift-right", "ello big ", " big"},
        {"ctrl-x", "ello ", ""},
        {"ctrl-a ctrl-c right ctrl-v", "ello ello ", ""},
        {"shift-left shift-left backspace", "ello ell", ""},
        {"ctrl-shift-home", "ello ell", "ello ell"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        f.keys(c.keys);
        EXPECT_EQ(f.input().text(), c.text);
        EXPECT_EQ(f.input().model().selected_text(), c.selected);
    }
    // The last copy was of the whole text at that time, ello with its space; it has replaced the
    // cut word, and the later backspace leaves the clipboard alone.
    EXPECT_EQ(f.kit.test.platform().read_clipboard_text(), "ello ");
}

TEST(TextInput, ThePointerPlacesTheCaretAndSelects) {
    Field f;
    f.set_text("one two three");
    const auto box = bounds_of(f.window, "kit-root/editor/box");
    const ui::Point start{box[0] + 1, box[1] + 10};
    const ui::Point end{box[0] + 190, box[1] + 10};
    f.window.simulate_click(end);
    f.window.settle();
    EXPECT_TRUE(f.window.window().is_focused(f.input().focus_handle()));
    // The click is beyond the last letter and lands at the end of the text: 3 + 1 + 3 + 1 + 5 =
    // 13.
    EXPECT_EQ(f.input().model().cursor(), 13u);
    // Shift keeps the other end at 13, where the click before put the caret, so the selection runs
    // back to the start.
    f.window.simulate_click(start, ui::Modifiers{.shift = true});
    f.window.settle();
    EXPECT_EQ(f.input().model().selected_text(), "one two three");

    // A drag selects from the press to the pointer, even past the input's end.
    f.kit.test.advance_clock(std::chrono::seconds(1));  // no double click
    f.window.simulate_mouse_down(start);
    f.window.settle();
    // The box is 200 wide, so this is 200 past its right edge; the input has to follow the pointer
    // outside its own bounds.
    f.window.simulate_mouse_move({box[0] + 400, box[1] + 10}, ui::MouseButton::left());
    f.window.simulate_mouse_up({box[0] + 400, box[1] + 10});
    f.window.settle();
    EXPECT_EQ(f.input().model().selected_text(), "one two three");
    // The button is up again, so moving back to the start must not shrink the selection.
    f.window.simulate_mouse_move(start);
    f.window.settle();
    EXPECT_EQ(f.input().model().selected_text(), "one two three");

    // Two presses select a word, three everything.
    f.kit.test.advance_clock(std::chrono::seconds(1));
    const auto word = ui::Point{box[0] + 1, box[1] + 10};
    // The clock is not advanced between these clicks, so they count as one series; the later third
    // click continues it.
    f.window.simulate_click(word);
    f.window.simulate_click(word);
    f.window.settle();
    EXPECT_EQ(f.input().model().selected_text(), "one");
    f.window.simulate_click(word);
    f.window.settle();
    EXPECT_EQ(f.input().model().selected_text(), "one two three");
}

TEST(TextInput, ALongLineScrollsToKeepTheCaretInView) {
    // 60 px is far narrower than the text, so the end can be shown only by scrolling.
    Field f(60);
    f.set_text("a rather long line of text for a narrow field");
    f.focus();
    const auto box = bounds_of(f.window, "kit-root/editor/box");
    auto inside = [&] {
        auto c = f.caret();
        // Both sides of the caret must lie within the box, so one that is cut off at the edge
        // fails.
        return c && c->origin.x >= box[0] && c->origin.x + c->size.width <= box[0] + box[2];
    };
    EXPECT_TRUE(inside());
    f.keys("home");
    EXPECT_TRUE(inside());
    EXPECT_EQ(f.caret()->origin.x, box[0]);
    f.keys("end");
    EXPECT_TRUE(inside());
    EXPECT_GT(f.input().frame()->scroll.x, 0);
}

TEST(TextArea, WrapsMovesByVisualLineAndScrollsAt84Px) {
    Field f(120, 84);
    f.focus();
    f.keys("enter");
    EXPECT_EQ(f.input().text(), "\n");  // Enter makes a new line
    f.keys("backspace");
    f.set_text("one two three four five six seven eight nine ten eleven twelve thirteen fourteen");
    f.focus();
    // Holds the layout itself, since later frames may replace the one in frame() while the
    // reference below is used until the end of the test.
    const std::shared_ptr<const TextLayout> drawn = f.input().frame()->layout;
    const TextLayout& layout = *drawn;
    ASSERT_GT(layout.lines().size(), 4u);  // more lines than 84 px show
    for (const VisualLine& line : layout.lines()) EXPECT_LE(line.geometry.width(), 120 + 8);
    const auto area = bounds_of(f.window, "kit-root/editor/box");
    EXPECT_EQ(area[3], 84);
    // The caret at the end is scrolled into view.
    EXPECT_GT(f.input().frame()->scroll.y, 0);
    ASSERT_TRUE(f.caret());
    // 20 is the line height set on the editor div, so the caret's whole line has to end within the
    // area.
    EXPECT_LE(f.caret()->origin.y + 20, area[1] + 84);

    // Up and Down go by visual line, keeping the caret's x.
    const std::size_t lines = layout.lines().size();
    f.keys("ctrl-home");
    EXPECT_EQ(f.input().frame()->scroll.y, 0);
    f.keys("down");
    EXPECT_EQ(f.input().frame()->layout->line_of(f.input().model().cursor()), 1u);
    // More presses than there are lines left to go: once on the last line, a further Down takes
    // the caret to the end of the text, where it stays.
    for (std::size_t i = 0; i < lines; ++i) f.keys("down");
    EXPECT_EQ(f.input().model().cursor(), f.input().text().size());
    f.keys("up shift-up");
    // From the last line, index lines - 1, Up goes to lines - 2 and Shift+Up moves the cursor end
    // of the selection to lines - 3.
    EXPECT_EQ(f.input().frame()->layout->line_of(f.input().model().cursor()), lines - 3);

    // Home and End go to the ends of the visual line.
    f.keys("ctrl-home down end");
    // Copied out of the layout, so the range stays valid for the second check after Home has
    // caused a new frame.
    const TextRange second = f.input().frame()->layout->lines()[1].range;
    EXPECT_EQ(f.input().model().cursor(), second.end - 1);  // before the space it wraps at
    f.keys("home");
    EXPECT_EQ(f.input().model().cursor(), second.start);

    // The wheel scrolls it, clamped to the text.
    f.keys("ctrl-home");
    f.window.simulate_scroll({area[0] + 10, area[1] + 10}, ui::ScrollDelta::pixels({0, -500}));
    f.window.settle();
    // Scrolling stops when the last line touches the bottom, at the text's height less the 84 px
    // shown, and not at the 500 px the wheel asked for.
    EXPECT_EQ(f.input().frame()->scroll.y, layout.height() - 84);
}

}  // namespace
}  // namespace platform::kit
