#pragma once
// The application menu model: the menus of the bar, each a title and its items, kept by the
// application and shown by the program's in-window menu strip. Each set_menus replaces the
// whole bar; menus() hands out owned copies.

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/ui/action.hpp"
#include "platform/ui/app.hpp"

namespace platform::kit {

struct MenuItem;

// An entry that dispatches a clone of its action (which may carry a payload).
struct MenuAction {
    std::string label;
    std::unique_ptr<ui::Action> action;
    bool checked = false;
};
struct MenuSeparator {};
// The desktop's own submenu ("Services"), which Linux does not have: the strip leaves it out.
struct SystemMenu {
    std::string title;
};
struct Submenu {
    std::string title;
    std::vector<MenuItem> items;
};

struct MenuItem {
    std::variant<MenuAction, MenuSeparator, SystemMenu, Submenu> entry;

    MenuItem(MenuAction a) : entry(std::move(a)) {}
    MenuItem(MenuSeparator s) : entry(s) {}
    MenuItem(SystemMenu s) : entry(std::move(s)) {}
    MenuItem(Submenu s) : entry(std::move(s)) {}
    // Copies clone the actions.
    MenuItem(const MenuItem& other);
    MenuItem& operator=(const MenuItem& other);
    MenuItem(MenuItem&&) noexcept = default;
    MenuItem& operator=(MenuItem&&) noexcept = default;
};

struct Menu {
    std::string title;
    std::vector<MenuItem> items;
};

// Replaces the application's menus.
void set_menus(ui::App& app, std::vector<Menu> menus);
// Copies of the application's menus; none before the first set_menus.
std::vector<Menu> menus(ui::App& app);

}  // namespace platform::kit
