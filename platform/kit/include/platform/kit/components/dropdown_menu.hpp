#pragma once
// Popup menus: PopupMenu holds the entries (items, separators, submenus) and
// dropdown_menu(id, trigger, build) shows one in a popover below its trigger (popover id
// "dropdown-menu:" + id). The menu is built when it opens, and what had the focus just before
// is its action context: an item's action is dispatched from there. Choosing an item closes
// the popup first, then dispatches its action or runs its handler.
//
// Items show a check mark when checked and the keystroke of their action's first binding.
// The menu is at least its minimum width wide and at most the window's height less 64 tall,
// scrolling beyond that. Keys while it is open: Up and Down move the highlight (wrapping around),
// Home and End light the first and the last entry, Enter chooses, Right opens a submenu and Left
// or Escape closes it; Escape closes the menu. A menu bar (a popup whose entries are the
// application's menus, each a submenu) is walked like one once one of its menus is open: Right
// on an entry without a submenu opens the next menu with its first entry lit, Left in one of its
// menus the previous one, both wrapping around; Left in a deeper submenu closes that. Hovering
// or clicking a submenu opens it. Enter or Space on the trigger opens the menu with its first
// entry lit.
//
// main_menu is a dropdown_menu that is its window's main menu: the kit Root's root::ShowMenu
// (F10) opens it from wherever the focus is, its first entry lit, and closes it when open.

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/kit/menus.hpp"
#include "platform/ui/action.hpp"
#include "platform/ui/element.hpp"
#include "platform/ui/element_id.hpp"
#include "platform/ui/fn.hpp"
#include "platform/ui/focus.hpp"

namespace platform::kit {

class PopupMenu {
  public:
    using Handler = ui::Fn<void(ui::Window&, ui::App&)>;
    struct Item {
        std::string label;
        std::unique_ptr<ui::Action> action;  // or
        Handler handler;
        bool checked = false;
    };
    struct Separator {};
    struct Submenu {
        std::string label;
        std::unique_ptr<PopupMenu> menu;
    };
    using Entry = std::variant<Item, Separator, Submenu>;

    PopupMenu() = default;
    PopupMenu(PopupMenu&&) noexcept = default;
    // Safe for `m = std::move(m).item(...)`, where the setter hands back m itself.
    PopupMenu& operator=(PopupMenu&& other) noexcept {
        if (this != &other) {
            entries_ = std::move(other.entries_);
            min_width_ = other.min_width_;
            action_context_ = other.action_context_;
            menu_bar_ = other.menu_bar_;
        }
        return *this;
    }

    PopupMenu&& item(std::string label, std::unique_ptr<ui::Action> action,
                     bool checked = false) &&;
    PopupMenu&& item(std::string label, Handler handler, bool checked = false) &&;
    PopupMenu&& separator() &&;
    PopupMenu&& submenu(std::string label, PopupMenu menu) &&;
    // The items of the application's menu model: its actions (cloned) with their check marks,
    // separators and submenus; the desktop's own submenus are left out, and so are a separator
    // at the start and one after another.
    PopupMenu&& items(const std::vector<MenuItem>& model) &&;
    PopupMenu&& min_width(float width) &&;
    PopupMenu&& action_context(std::optional<ui::FocusHandle> focus) &&;
    // Makes the popup a menu bar: its submenus are walked with Left and Right.
    PopupMenu&& menu_bar() &&;

    const std::vector<Entry>& entries() const { return entries_; }
    std::vector<Entry>& entries() { return entries_; }
    float min_width() const { return min_width_; }
    std::optional<ui::FocusHandle> action_context() const { return action_context_; }
    bool is_menu_bar() const { return menu_bar_; }

  private:
    std::vector<Entry> entries_;
    float min_width_ = 200;
    std::optional<ui::FocusHandle> action_context_;
    bool menu_bar_ = false;
};

using MenuBuilder = ui::Fn<PopupMenu(PopupMenu&&, ui::Window&, ui::App&)>;

ui::AnyElement dropdown_menu(ui::ElementId id, ui::AnyElement trigger, MenuBuilder build);
ui::AnyElement main_menu(ui::ElementId id, ui::AnyElement trigger, MenuBuilder build);

}  // namespace platform::kit
