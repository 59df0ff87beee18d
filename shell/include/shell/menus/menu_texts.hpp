#pragma once
// The texts of the shell's menus and of the AI Connect submenu.

#include <cstdint>

#include "ui/i18n/catalog.hpp"

namespace shell {

enum class MenuText : std::uint16_t {
    about,  // {app}
    settings,
    check_updates,
    contact_support,
    services,
    hide,  // {app}
    hide_others,
    show_all,
    quit,  // {app}
    file,
    close,
    view,
    appearance,
    system,
    light,
    dark,
    window,
    minimize,
    zoom,
    ai_connect,
    ai_turn_on,
    ai_turn_off,
    ai_settings,
};

// Catalog "menus".
using MenuTexts = ui::TextCatalog<MenuText>;
extern const MenuTexts menu_texts;

}  // namespace shell
