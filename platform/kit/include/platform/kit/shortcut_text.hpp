#pragma once
// Keystrokes as the kit shows them in tooltips and menus, in the Linux desktop's form:
// "Ctrl+Shift+Z", where "cmd" and "secondary" are Ctrl.

#include <optional>
#include <string>

#include "platform/ui/action.hpp"
#include "platform/ui/keymap.hpp"
#include "platform/ui/keystroke.hpp"

namespace platform::kit {

// Ctrl, Alt, Shift and Fn in that order, then the key: letters in upper case, named keys as
// words ("Enter", "Esc", "PgUp", "F5"), punctuation as itself; joined by "+".
std::string shortcut_text(const ui::Keystroke& keystroke);

// The shown form of the action's first binding in the keymap, if it has one.
std::optional<std::string> first_shortcut_text(const ui::Keymap& keymap, const ui::Action& action);

}  // namespace platform::kit
