/*
 * Builds the context menu of a clip from a fixed table of rows. Each row becomes a menu item whose
 * handler dispatches the row's action and then closes the menu. The finished panel is placed at
 * the position stored in the editor, and a click outside it closes it as well.
 */
#include "vantor_app/editor/views/clip_menu.hpp"

#include <array>
#include <string>

#include "platform/ui/anchored.hpp"
#include "platform/ui/deferred.hpp"
#include "platform/ui/window.hpp"
#include "ui/theme/colours.hpp"
#include "ui/widgets/menu.hpp"
#include "ui/widgets/raised.hpp"
#include "vantor_app/editor/views/window_listeners.hpp"

namespace vantor_app::editor {
namespace {

namespace pui = platform::ui;
namespace menu = ui::components::menu;
using ui::AppText;

// The order here is the order in the menu. Rows that leave out the trailing flags take the
// defaults of ClipMenuRow, and an empty key means that the item shows no shortcut. The array's
// size must be changed along with the rows.
constexpr std::array<ClipMenuRow, 12> rows{{
    {"menu-split", AppText::split_at_playhead, "secondary-k", make_action<vantor::SplitAtPlayhead>},
    {"menu-speed", AppText::speed_ellipsis, "secondary-r", make_action<vantor::SpeedDialog>},
    {"menu-freeze", AppText::freeze_frame, "", make_action<vantor::FreezeFrame>},
    {"menu-copy", AppText::copy, "secondary-c", make_action<vantor::Copy>, false, true},
    {"menu-paste-attrs", AppText::paste_settings, "secondary-alt-v",
     make_action<vantor::PasteAttributes>},
    {"menu-duplicate", AppText::duplicate, "secondary-alt-d", make_action<vantor::Duplicate>},
    {"menu-link", AppText::link_unlink, "secondary-alt-l", make_action<vantor::ToggleLink>},
    {"menu-enable", AppText::toggle_clip_enabled, "shift-e", make_action<vantor::ToggleEnabled>},
    {"menu-nest", AppText::nest, "", make_action<vantor::Nest>},
    {"menu-scene", AppText::scene_cuts, "", make_action<vantor::DetectScenes>},
    {"menu-delete", AppText::delete_selected, "backspace", make_action<vantor::Delete>, false,
     true},
    {"menu-ripple-delete", AppText::delete_close_gap, "shift-backspace",
     make_action<vantor::RippleDelete>, true},
}};

}  // namespace

// The span views a constant table with static storage, so callers may keep it.
std::span<const ClipMenuRow> clip_menu_rows() {
    return rows;
}

std::optional<pui::AnyElement> render_clip_menu(EditorCx& cx) {
    // One field holds whichever menu is open, so the clip menu yields nothing while another one is
    // showing.
    if (cx.editor.open_menu != clip_context_menu) return std::nullopt;
    menu::Menu list;
    for (const ClipMenuRow& row : rows) {
        // The separator goes in before the row that asks for it. Each step consumes the list and
        // hands it back, hence the reassignment.
        if (row.after_separator) list = std::move(list).separator();
        list = std::move(list).item(
            {.id = std::string(row.id),
             .label = std::string(ui::app_texts(row.label)),
             .shortcut = row.key.empty() ? std::nullopt : std::optional(std::string(row.key)),
             .handler = menu::menu_handler([action = row.action](pui::Window& w, pui::App&) {
                 // The action is made anew for each click, from a function captured by value. It
                 // is dispatched before CloseMenu, so the command goes out ahead of the state
                 // change that removes this menu.
                 w.dispatch_action(*action());
                 w.dispatch_action(vantor::CloseMenu{});
             }),
             .icon = std::nullopt,
             .destructive = row.destructive,
             .disabled = false});
    }
    const ui::ThemeColours& colours = ui::theme_colours(cx.app());
    // The outside click listener gets a weak handle, so the menu doesn't keep the editor alive.
    pui::AnyElement box = close_menu_on_click_outside(
        ui::widgets::raised_panel(colours)
            .id("clip-menu")
            .occlude()
            .child(std::move(list).render(cx.window, cx.app()))
            .into_element(),
        cx.cx.weak_entity());
    return pui::deferred(pui::anchored().position(cx.editor.menu_position).child(std::move(box)))
        .into_element();
}

}  // namespace vantor_app::editor
