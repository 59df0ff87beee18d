#pragma once
// The content of one Settings page: the scrolling body with the page title and its groups.
// General and Appearance take the application's rows at the end of their first group; an
// application page is one group of its rows. The pages keep no state: each render reads the
// installed preferences.

#include <vector>

#include "platform/ui/element.hpp"
#include "shell/settings/settings_page.hpp"

namespace shell::settings {

// The address "Write to us" mails.
std::string_view support_address();

// `compact` while the window is narrower than 640 px: 16 px at the sides instead of 32.
platform::ui::AnyElement render_settings_page(const SettingsPage& page, bool compact,
                                              const std::vector<AppSettingsPage>& app_pages,
                                              platform::ui::Window& window, platform::ui::App& app);

}  // namespace shell::settings
