#pragma once
// The display form of a shortcut.

#include <string>
#include <string_view>

namespace ui {

// Turns the keystroke form ("secondary-shift-z", "cmd--", "escape") into the text shown to the
// user ("Ctrl+Shift+Z", "Ctrl+-", "Esc"): the modifiers Ctrl ("ctrl", "cmd", "secondary"), Alt
// and Shift in that order, then the key, joined by "+". Unknown modifier names are dropped;
// arrows show as arrows, a few keys as words, every other key in upper case.
std::string keystroke_text(std::string_view keystroke);

}  // namespace ui
