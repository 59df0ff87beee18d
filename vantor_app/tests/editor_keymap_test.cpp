/*
 * Checks the editor's key bindings without opening a window. The first test walks the list from
 * install_editor_keymap() beside the fixture table; the second looks keys up in a keymap that also
 * holds the kit's and the shell's bindings. A lookup takes the pressed keystroke and the key
 * contexts from the window root down to the focus, so the same key can find different actions, or
 * none.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "keymap_fixture.hpp"
#include "platform/kit/actions.hpp"
#include "platform/kit/init.hpp"
#include "shell/windowed/shell_run.hpp"
#include "vantor_app/editor/state/actions.hpp"
#include "vantor_app/editor/window/keymap.hpp"

namespace vantor_app::editor {
namespace {

namespace pui = platform::ui;

TEST(EditorKeymap, EqualsTheTableInOrder) {
    const std::vector<pui::KeyBinding> bindings = install_editor_keymap();
    ASSERT_EQ(bindings.size(), std::size(fixture::kEditorBindings));
    // The literal pins the length by itself: adding a row to both the keymap and the fixture still
    // fails here until the number is changed.
    ASSERT_EQ(bindings.size(), 79u);
    std::set<std::string> texts;
    std::size_t in_editor = 0;
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        const fixture::BindingRow& row = fixture::kEditorBindings[i];
        SCOPED_TRACE(std::string(row.keystroke));
        const auto keystroke = pui::Keystroke::parse(row.keystroke);
        ASSERT_TRUE(keystroke.has_value());
        EXPECT_EQ(bindings[i].keystroke(), *keystroke) << "row " << i + 1;
        EXPECT_EQ(bindings[i].action().name(), row.action) << "row " << i + 1;
        ASSERT_TRUE(bindings[i].predicate().has_value());
        EXPECT_EQ(bindings[i].predicate()->text(), *row.context) << "row " << i + 1;
        // A set insert reports false for a text it already holds, so a keystroke bound once for
        // the editor and again for the timeline area fails too.
        EXPECT_TRUE(texts.insert(bindings[i].keystroke().text()).second) << "repeated";
        in_editor += bindings[i].predicate()->text() == editor_key_context;
    }
    EXPECT_EQ(in_editor, 19u);
    EXPECT_EQ(bindings.size() - in_editor, 60u);
}

// The program's keymap: the kit's, the shell's, then the editor's.
pui::Keymap program_keymap() {
    // The lists go in as bind_as_the_bootstrap_does adds them, so a lookup here meets the same
    // bindings in the same order.
    pui::Keymap keymap;
    keymap.add_bindings(platform::kit::key_bindings());
    keymap.add_bindings(shell::shell_key_bindings());
    keymap.add_bindings(install_editor_keymap());
    return keymap;
}

TEST(EditorKeymap, KeysMatchByWhereTheFocusIs) {
    const pui::Keymap keymap = program_keymap();
    const pui::KeyContext root{editor_key_context};
    const pui::KeyContext area{area_key_context};
    const pui::KeyContext input{platform::kit::input_context};
    // Paths run from the outermost context to the focused one. The deeper context wins: cmd-z
    // finds vantor::Undo at the root but input::Undo in an input, although the editor's bindings
    // were added last.
    const std::vector<pui::KeyContext> at_root{root};
    const std::vector<pui::KeyContext> in_area{root, area};
    const std::vector<pui::KeyContext> in_input{root, input};

    struct Case {
        std::string_view pressed;
        bool shift_optional;
        const std::vector<pui::KeyContext>* path;
        std::string_view action;  // empty: nothing matches
    };
    // With shift optional, "shift-+" falls back to the binding for "+"; without it nothing
    // matches. An exact match still comes first: "shift-e" gives ToggleEnabled either way, not the
    // ExtendEdit of a plain "e".
    const Case cases[]{
        {"j", false, &in_area, "vantor::ShuttleBack"},
        {"j", false, &at_root, ""},
        {"j", false, &in_input, ""},
        {"space", false, &at_root, ""},
        {"escape", false, &at_root, ""},
        {"backspace", false, &at_root, ""},
        {"cmd-c", false, &at_root, ""},
        {"cmd-z", false, &at_root, "vantor::Undo"},
        {"cmd-z", false, &in_area, "vantor::Undo"},
        {"ctrl-z", false, &in_area, "vantor::Undo"},
        {"cmd-z", false, &in_input, "input::Undo"},
        {"cmd-f", false, &at_root, "vantor::FullScreen"},
        {"\\", false, &in_area, "vantor::ZoomFit"},
        {"=", false, &in_area, "vantor::ZoomIn"},
        {"+", false, &in_area, "vantor::ZoomIn"},
        {"shift-+", true, &in_area, "vantor::ZoomIn"},
        {"shift-+", false, &in_area, ""},
        {"-", false, &in_area, "vantor::ZoomOut"},
        {"shift-e", false, &in_area, "vantor::ToggleEnabled"},
        {"shift-e", true, &in_area, "vantor::ToggleEnabled"},
        {"e", false, &in_area, "vantor::ExtendEdit"},
        {"cmd-w", false, &in_area, "shell::CloseDocument"},
        {"cmd-q", false, &in_input, "shell::Quit"},
    };
    for (const Case& c : cases) {
        const auto pressed = pui::Keystroke::parse(c.pressed);
        ASSERT_TRUE(pressed.has_value()) << c.pressed;
        const pui::KeyBinding* found = keymap.match(*pressed, *c.path, c.shift_optional);
        SCOPED_TRACE(std::string(c.pressed) + " in " + c.path->back().text());
        if (c.action.empty()) {
            // The message after << is evaluated only when the check fails, and then found is not
            // null.
            EXPECT_EQ(found, nullptr) << found->action().name();
        } else {
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->action().name(), c.action);
        }
    }
}

}  // namespace
}  // namespace vantor_app::editor
