#pragma once
// The application's menu bar: the application menu, File, Edit, Clip, Sequence, Titles and
// Captions, Playback, View and Window, in the current interface language, with the checks of
// the current preferences and appearance and, while this run has an AI Connect session, its
// submenu. Every build starts from scratch; the in-window menu strip shows the result with the
// key map's shortcuts.

#include <span>
#include <string_view>
#include <vector>

#include "platform/kit/menus.hpp"
#include "platform/ui/app.hpp"

namespace shell {

// The names of the editor actions the menus hold, in menu order.
std::vector<std::string_view> editor_menu_action_names();

// The menus as built now. Editor items are made by action name; a name that is not registered
// is left out, and so is a menu left without any item.
std::vector<platform::kit::Menu> app_menus(platform::ui::App& app);

// Builds the menus and makes them the application's.
void build_app_menus(platform::ui::App& app);

}  // namespace shell
