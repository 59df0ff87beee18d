/*
 * Tests how a keystroke written with hyphens is shown to the user, one table row for each
 * spelling.
 */
#include "ui/components/keystroke.hpp"

#include <gtest/gtest.h>

namespace ui {
namespace {

TEST(KeystrokeText, ShowsLinuxNotation) {
    // Modifiers come out as Ctrl, Alt, Shift whatever their order, and a repeated one shows once:
    // "shift-ctrl-alt-cmd-k" gives "Ctrl+Alt+Shift+K". A final hyphen is the key itself, so
    // "cmd--" is "Ctrl+-". Names are matched in lower case: "Up" is merely upper-cased, not turned
    // into an arrow.
    const std::pair<const char*, const char*> cases[] = {
        {"secondary-shift-z", "Ctrl+Shift+Z"},
        {"secondary-shift-s", "Ctrl+Shift+S"},
        {"cmd-alt-up", "Ctrl+Alt+↑"},
        {"ctrl-shift-tab", "Ctrl+Shift+Tab"},
        {"shift-ctrl-alt-cmd-k", "Ctrl+Alt+Shift+K"},
        {"alt-shift-secondary-ctrl-k", "Ctrl+Alt+Shift+K"},
        {"shift-shift-a", "Shift+A"},
        {"cmd-q", "Ctrl+Q"},
        {"cmd--", "Ctrl+-"},
        {"-", "-"},
        {"--", "-"},
        {"cmd-,", "Ctrl+,"},
        {"secondary-=", "Ctrl+="},
        {"escape", "Esc"},
        {"backspace", "Backspace"},
        {"shift-backspace", "Shift+Backspace"},
        {"delete", "Delete"},
        {"enter", "Enter"},
        {"space", "Space"},
        {"left", "←"},
        {"right", "→"},
        {"down", "↓"},
        {"fn-f5", "F5"},
        {"Up", "UP"},
        {"Shift-a", "A"},
        {"secondary-ß", "Ctrl+SS"},
        {"alt-é", "Alt+É"},
        {"\\", "\\"},
        {"", ""},
    };
    for (const auto& [keystroke, shown] : cases) {
        EXPECT_EQ(keystroke_text(keystroke), shown) << keystroke;
    }
}

}  // namespace
}  // namespace ui
