/*
 * Turns keystrokes into the text shown to a user, first from parsed notation and then from the
 * kit's bindings through a keymap.
 */
#include "platform/kit/shortcut_text.hpp"

#include <gtest/gtest.h>

#include "platform/kit/actions.hpp"
#include "platform/kit/init.hpp"

namespace platform::kit {
namespace {

TEST(ShortcutText, ModifiersInTheirOrderThenTheKey) {
    // The order of the modifiers in the notation does not matter, so shift-alt-ctrl-a gives
    // Ctrl+Alt+Shift+A. Both cmd and secondary show as Ctrl, and ctrl-cmd-k shows it once. In
    // "cmd--" the last dash is the key itself.
    const std::pair<const char*, const char*> cases[] = {
        {"cmd-shift-z", "Ctrl+Shift+Z"},
        {"secondary-alt-e", "Ctrl+Alt+E"},
        {"shift-alt-ctrl-a", "Ctrl+Alt+Shift+A"},
        {"ctrl-cmd-k", "Ctrl+K"},
        {"cmd--", "Ctrl+-"},
        {"cmd-,", "Ctrl+,"},
        {"cmd-=", "Ctrl+="},
        {"\\", "\\"},
        {"shift-backspace", "Shift+Backspace"},
        {"escape", "Esc"},
        {"secondary-enter", "Ctrl+Enter"},
        {"fn-f12", "Fn+F12"},
        {"f5", "F5"},
        {"alt-left", "Alt+Left"},
        {"pagedown", "PgDown"},
        {"space", "Space"},
        {"7", "7"},
    };
    for (auto [notation, shown] : cases) {
        auto keystroke = ui::Keystroke::parse(notation);
        ASSERT_TRUE(keystroke) << notation;
        EXPECT_EQ(shortcut_text(*keystroke), shown) << notation;
    }
}

TEST(ShortcutText, TheFirstBindingOfAnAction) {
    ui::Keymap keymap;
    keymap.add_bindings(key_bindings());
    EXPECT_EQ(first_shortcut_text(keymap, input::Redo{}), "Ctrl+Shift+Z");
    EXPECT_EQ(first_shortcut_text(keymap, root::TabPrev{}), "Shift+Tab");
    // An action without a binding gives nullopt, not an empty text.
    EXPECT_EQ(first_shortcut_text(ui::Keymap{}, input::Redo{}), std::nullopt);
}

}  // namespace
}  // namespace platform::kit
