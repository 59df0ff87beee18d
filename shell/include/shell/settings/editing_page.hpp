#pragma once
// The editor's settings rows: the Editing page (the preset of new projects, the default
// transition and its length, snapping, linked selection and the backup on save) and the
// interface-mode row it adds to General. Every change goes through the preference update of the
// full `Preferences` record; the rows keep no state.

#include <string_view>
#include <vector>

#include "platform/ui/element.hpp"
#include "shell/app_hooks.hpp"

namespace shell::settings {

inline constexpr std::string_view kEditingPage = "Editing";

// The application page "Editing", titled in the interface language, with the scissors icon.
AppSettingsPage editing_settings_page();

// The application's rows for the page shown: one on General, six on "Editing" (compared
// byte-wise), none on any other page.
std::vector<platform::ui::AnyElement> render_editing_page(const AppSettingsPageState& page,
                                                          platform::ui::App& app);

}  // namespace shell::settings
