#pragma once
// The About dialog: the product logo, name and version, on the window's kit dialog layer.

#include "platform/ui/app.hpp"
#include "platform/ui/element.hpp"

namespace shell::settings {

inline constexpr float kAboutDialogWidth = 320;

// Opens the dialog over what `window` shows; the window's root must be the kit Root.
void open_about_dialog(platform::ui::Window& window, platform::ui::App& app);

// The dialog's body, built at each frame: the logo 64 px high, the display name and
// "Version {version}".
platform::ui::AnyElement about_dialog_content(platform::ui::App& app);

}  // namespace shell::settings
