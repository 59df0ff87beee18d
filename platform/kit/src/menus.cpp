/*
 * Keeps the application's menu bar as a global and gives menu items deep copies. set_menus()
 * replaces the whole bar, and menus() returns a copy, so changing the result does not alter the
 * stored bar.
 */
#include "platform/kit/menus.hpp"

namespace platform::kit {

namespace {

// The global that holds the bar.
struct AppMenus {
    std::vector<Menu> menus;
};

}  // namespace

// Starts as a separator only so that the entry holds a valid value before the assignment fills it.
MenuItem::MenuItem(const MenuItem& other) : entry(MenuSeparator{}) {
    *this = other;
}

MenuItem& MenuItem::operator=(const MenuItem& other) {
    if (this == &other) return *this;
    if (const auto* item = std::get_if<MenuAction>(&other.entry)) {
        // The action is uniquely owned, so it is cloned; a null action stays null.
        entry = MenuAction{item->label, item->action ? item->action->boxed_clone() : nullptr,
                           item->checked};
    } else if (const auto* submenu = std::get_if<Submenu>(&other.entry)) {
        // Copying the items runs this operator again for nested entries.
        entry = Submenu{submenu->title, submenu->items};
    } else if (const auto* system = std::get_if<SystemMenu>(&other.entry)) {
        entry = *system;
    } else {
        entry = MenuSeparator{};
    }
    return *this;
}

void set_menus(ui::App& app, std::vector<Menu> menus) {
    app.set_global(AppMenus{std::move(menus)});
}

std::vector<Menu> menus(ui::App& app) {
    const AppMenus* bar = app.try_global<AppMenus>();
    return bar ? bar->menus : std::vector<Menu>{};
}

}  // namespace platform::kit
