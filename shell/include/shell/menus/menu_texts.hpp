#pragma once
// The texts of the shell's menus (the AI Connect submenu's are AI Connect's).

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
};

// Catalog "menus".
using MenuTexts = ui::TextCatalog<MenuText>;
extern const MenuTexts menu_texts;

}  // namespace shell
