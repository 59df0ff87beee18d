/*
 * Runs the kit's init on a test application and checks what it leaves behind: key bindings and a
 * light theme. The main test then adds a program's own bindings on top and looks up keystrokes
 * against context paths, to show which action wins. The order of calls matters there, because init
 * comes first and the program's bindings second, and the kit's must still win inside an input. The
 * last test uses a bare keymap to check the order of Redo's keystrokes.
 */
#include "platform/kit/init.hpp"

#include <gtest/gtest.h>

#include "platform/kit/actions.hpp"
#include "platform/kit/theme.hpp"
#include "platform/ui/test_app.hpp"

namespace platform::kit {
namespace {

namespace editor {
// These play the part of the program's own actions. The macro's first argument becomes the prefix
// of the name, as in "editor::Undo" in the table below.
LUMORA_ACTIONS(editor, Undo, Confirm)
}  // namespace editor

TEST(KitInit, InstallsTheBindingsAndTheTheme) {
    ui::TestApp test;
    ui::App& app = test.app();
    std::uint64_t version = app.keymap().version();
    init(app);
    EXPECT_GT(app.keymap().version(), version);
    // The equal count shows that init binds the kit's list once and adds nothing beside it.
    EXPECT_EQ(app.keymap().bindings().size(), key_bindings().size());
    EXPECT_TRUE(app.has_global<Theme>());
    EXPECT_FALSE(Theme::global(app).is_dark());
}

TEST(KitInit, KitContextsBeatTheProgramsBindingsForTheSameKeys) {
    ui::TestApp test;
    ui::App& app = test.app();
    init(app);
    // The program's bindings come after the kit's, as the shell installs them.
    std::vector<ui::KeyBinding> program;
    // The binding is written with cmd, yet the table presses ctrl-z and expects it to match, so
    // both notations name the same modifier here.
    program.push_back(*ui::KeyBinding::create("cmd-z", std::make_unique<editor::Undo>(),
                                              *ui::ContextPredicate::parse("VantorEditor")));
    program.push_back(*ui::KeyBinding::create("enter", std::make_unique<editor::Confirm>(),
                                              *ui::ContextPredicate::parse("VantorEditor")));
    app.bind_keys(std::move(program));

    // A path runs from the outermost context to the innermost. With {root, input}, ctrl-z gives
    // input::Undo although editor::Undo was bound later, because the deeper context wins. With
    // {root, plain} the innermost context is empty, so the match falls back to the root.
    const ui::KeyContext root{"Root", "VantorEditor"}, input{"Input"}, plain{};
    const struct {
        const char* pressed;
        std::vector<ui::KeyContext> path;
        const char* action;  // null when nothing matches
    } cases[] = {
        {"ctrl-z", {root, input}, "input::Undo"},
        {"ctrl-z", {root}, "editor::Undo"},
        {"ctrl-z", {root, plain}, "editor::Undo"},
        {"ctrl-shift-z", {root, input}, "input::Redo"},
        {"ctrl-y", {root, input}, "input::Redo"},
        {"ctrl-y", {root}, nullptr},
        {"enter", {root, input}, "input::Enter"},
        {"ctrl-enter", {root, input}, "input::SecondaryEnter"},
        {"enter", {root}, "editor::Confirm"},
        {"tab", {root}, "root::Tab"},
        {"tab", {root, input}, "root::Tab"},
        {"shift-tab", {root, input}, "root::TabPrev"},
        {"tab", {plain}, nullptr},
        {"f10", {root}, "root::ShowMenu"},
        {"f10", {root, input}, "root::ShowMenu"},
        {"backspace", {root, input}, "input::Backspace"},
        {"shift-backspace", {root, input}, "input::Backspace"},
        {"ctrl-backspace", {root, input}, "input::DeleteToPreviousWordStart"},
        {"ctrl-shift-left", {root, input}, "input::SelectToPreviousWordStart"},
        {"ctrl-right", {root, input}, "input::MoveToNextWord"},
        {"shift-end", {root, input}, "input::SelectEnd"},
        {"ctrl-shift-home", {root, input}, "input::SelectToStart"},
        {"ctrl-v", {root, input}, "input::Paste"},
        {"left", {root}, nullptr},
    };
    for (const auto& c : cases) {
        auto pressed = ui::Keystroke::parse(c.pressed);
        // Both assertions in this loop guard a dereference that follows, so a failure ends the
        // test instead of reading an empty result.
        ASSERT_TRUE(pressed) << c.pressed;
        const ui::KeyBinding* match = app.keymap().match(*pressed, c.path);
        if (!c.action) {
            EXPECT_EQ(match, nullptr) << c.pressed;
        } else {
            ASSERT_NE(match, nullptr) << c.pressed;
            EXPECT_EQ(match->action().name(), c.action) << c.pressed;
        }
    }
}

TEST(KitInit, RedoHasBothItsKeystrokesInOrder) {
    ui::Keymap keymap;
    keymap.add_bindings(key_bindings());
    std::vector<std::string> texts;
    for (const ui::KeyBinding* binding : keymap.bindings_for(input::Redo{})) {
        texts.push_back(binding->keystroke().text());
    }
    // The order counts because first_shortcut_text shows the first binding, which makes
    // Ctrl+Shift+Z the text for Redo.
    EXPECT_EQ(texts, (std::vector<std::string>{"cmd-shift-z", "ctrl-y"}));
}

}  // namespace
}  // namespace platform::kit
