/*
 * Turns the application's menu model into buttons that open popups. Each render takes the menus
 * anew and hands them to builder callbacks, which assemble a popup when its button opens it. The
 * compact form puts the whole list in one callback, while the full form gives each button the
 * items of its own menu.
 */
#include "ui/chrome/menu_strip.hpp"

#include <string>

#include "platform/kit/actions.hpp"
#include "platform/kit/components/dropdown_menu.hpp"
#include "platform/kit/menus.hpp"
#include "platform/kit/theme.hpp"
#include "platform/ui/div.hpp"
#include "ui/i18n/ui_texts.hpp"
#include "ui/widgets/icon_button.hpp"

namespace ui::chrome {
namespace {

namespace pui = platform::ui;
namespace kit = platform::kit;

// A popup menu of the model's items, its action context the element focused as it opens.
kit::PopupMenu popup_of(const std::vector<kit::MenuItem>& items, kit::PopupMenu menu, pui::Window& window,
                        float min_width) {
    // The focus is read while the popup is being built, so actions go to the element the user was
    // working in and not to whatever had focus at render time.
    return std::move(menu).items(items).min_width(min_width).action_context(window.focused());
}

}  // namespace

pui::AnyElement MenuStrip::render(pui::Window&, pui::App& app) && {
    std::vector<kit::Menu> menus = kit::menus(app);
    if (compact) {
        pui::AnyElement button = widgets::IconButton("app-menu", "menu")
                                     .tooltip(std::string(common_texts(CommonText::menu)))
                                     .key_of(std::make_unique<kit::root::ShowMenu>());
        return pui::div().flex_row().items_center().child(kit::main_menu(
            "app-menu", std::move(button),
            [menus = std::move(menus)](kit::PopupMenu&& root, pui::Window& window, pui::App&) {
                // The callback only reads its captured menus, so it can build the same popup again
                // at a later opening. Each submenu receives the same focused element as the root.
                kit::PopupMenu built =
                    std::move(root).min_width(200).action_context(window.focused()).menu_bar();
                for (const kit::Menu& menu : menus)
                    built = std::move(built).submenu(menu.title, popup_of(menu.items, {}, window, 200));
                return built;
            }));
    }
    pui::Div row = pui::div().flex_row().items_center().gap(2);
    for (std::size_t i = 0; i < menus.size(); ++i) {
        // Ids come from the position, "app-menu-0", "app-menu-1" and so on, so menus with equal
        // titles stay distinct.
        const pui::ElementId id("app-menu", std::int64_t(i));
        pui::AnyElement button = pui::div()
                                     .id(id)
                                     .h(pui::px(28))
                                     .px(10)
                                     .flex_shrink_0()
                                     .whitespace_nowrap()
                                     .flex()
                                     .items_center()
                                     .cursor(pui::Cursor::PointingHand)
                                     .child(menus[i].title);
        // Only the first button is registered as the main menu; the others are plain dropdowns.
        const auto menu = i == 0 ? kit::main_menu : kit::dropdown_menu;
        // The items are moved out of the local list, which is fine because each index is visited
        // once and the title was already used for the button.
        row = std::move(row).child(menu(
            id, std::move(button),
            [items = std::move(menus[i].items)](kit::PopupMenu&& menu, pui::Window& window, pui::App&) {
                return popup_of(items, std::move(menu), window, 220);
            }));
    }
    return row;
}

}  // namespace ui::chrome
