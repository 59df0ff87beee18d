/*
 * Builds a menu inside a raised panel and wraps each entry's handler so that choosing it first
 * dismisses the popover.
 */
#include "popover_menu.hpp"

#include "platform/ui/div.hpp"
#include "widget_style.hpp"

namespace ui::widgets::detail {

namespace pui = platform::ui;
namespace menu = components::menu;

pui::AnyElement popover_menu_panel(const ThemeColours& c,
                                   const std::vector<menu::MenuItem>& entries,
                                   pui::Context<platform::kit::PopoverState>& cx) {
    menu::Menu list;
    // Held weakly, so the handlers don't keep the popover's state alive.
    const pui::WeakEntity<platform::kit::PopoverState> popover = cx.weak_entity();
    for (const menu::MenuItem& entry : entries) {
        // Works on a copy, leaving the caller's entries intact for the next build.
        menu::MenuItem item = entry;
        item.handler =
            menu::menu_handler([popover, handler = entry.handler](pui::Window& w, pui::App& a) {
                platform::kit::dismiss_popover(popover, w, a);
                if (handler) (*handler)(w, a);
            });
        list = std::move(list).item(std::move(item));
    }
    return raised_panel(c).child(std::move(list));
}

}  // namespace ui::widgets::detail
