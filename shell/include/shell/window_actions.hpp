#pragma once
// The listeners of the shell's window actions on a window's root element, in this order:
// SetAppearance (stores the choice in the preferences and applies it), About (the about
// dialog), ContactSupport (a mail to the support address), Minimize and ZoomWindow. Each acts
// in the bubble phase only.

#include "platform/ui/div.hpp"

namespace shell {

platform::ui::Div bind_window_actions(platform::ui::Div root);

}  // namespace shell
