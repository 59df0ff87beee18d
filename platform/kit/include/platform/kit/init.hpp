#pragma once
// Setting the kit up in an application.

#include <vector>

#include "platform/ui/app.hpp"
#include "platform/ui/keymap.hpp"

namespace platform::kit {

// The kit's key bindings: the text input commands in the "Input" context, Enter in the
// "Dialog" context, and Tab and Shift-Tab at the root, in that order.
std::vector<ui::KeyBinding> key_bindings();

// Installs the kit's key bindings and its theme (the default light and dark sets, light mode).
// Call it once, before the program's own bindings, so that deeper kit contexts still win.
void init(ui::App& app);

}  // namespace platform::kit
