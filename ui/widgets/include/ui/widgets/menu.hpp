#pragma once
// The popup menu body: a column of rows (an icon cell, a label shortened to fit, a shortcut
// cap) and separators, between 200 and 360 px wide, with no frame of its own: the popover
// around it draws that and decides whether a choice closes it. Trigger hands a popover its
// trigger element unchanged.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/ui/element.hpp"
#include "platform/ui/fn.hpp"
#include "platform/ui/window.hpp"

namespace ui::components::menu {

using MenuHandler = platform::ui::Shared<void(platform::ui::Window&, platform::ui::App&)>;

struct MenuItem {
    std::string id;  // the row's element id
    std::string label;
    std::optional<std::string> shortcut;  // keystroke form: "secondary-d"
    MenuHandler handler;
    std::optional<std::string> icon;  // a kit icon name
    bool destructive = false;
    bool disabled = false;
};

struct MenuSeparator {};

using MenuEntry = std::variant<MenuSeparator, MenuItem>;

struct Menu {
    std::vector<MenuEntry> entries;

    Menu item(MenuItem item) && {
        entries.emplace_back(std::move(item));
        return std::move(*this);
    }
    Menu separator() && {
        entries.emplace_back(MenuSeparator{});
        return std::move(*this);
    }

    platform::ui::AnyElement render(platform::ui::Window& window, platform::ui::App& app) &&;
};

// A handler from a callable taking (Window&, App&).
template <class F>
MenuHandler menu_handler(F&& f) {
    return platform::ui::make_shared_fn<void(platform::ui::Window&, platform::ui::App&)>(
        std::forward<F>(f));
}

struct Trigger {
    platform::ui::AnyElement child;
    bool selected = false;  // the popover's open state; the trigger looks the same either way

    platform::ui::AnyElement render(platform::ui::Window&, platform::ui::App&) && {
        return std::move(child);
    }
};

}  // namespace ui::components::menu
