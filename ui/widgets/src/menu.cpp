/*
 * Turns a list of menu entries into a column of rows, with a thin line for each entry that is not
 * an item. Rendering consumes the menu: each item is moved into render_item, which builds the icon
 * box, the label and the optional shortcut and ties the click to the item's handler. Closing a
 * surrounding popover is not done here; popover_menu_panel wraps the handlers for that before the
 * menu is drawn.
 */
#include "ui/widgets/menu.hpp"

#include "platform/ui/div.hpp"
#include "platform/ui/media_elements.hpp"
#include "ui/components/keystroke.hpp"
#include "ui/theme/colours.hpp"
#include "ui/theme/fit_label.hpp"
#include "ui/theme/kbd.hpp"
#include "ui/theme/type_style.hpp"
#include "widget_style.hpp"

namespace ui::components::menu {

namespace pui = platform::ui;

namespace {

pui::AnyElement render_item(MenuItem item, const ThemeColours& c) {
    namespace d = widgets::detail;
    // A destructive item uses the danger colour for both label and icon; in other items the icon
    // is a shade apart from the text, in text_secondary.
    const pui::Hsla text = item.destructive ? c.danger : c.text;
    pui::Div row = apply_type_style(pui::div()
                                        .id(item.id)
                                        .role(pui::Role::MenuItem)
                                        .accessible_label(item.label)
                                        .h(pui::px(32))
                                        .px(8)
                                        .flex_row()
                                        .items_center()
                                        .gap(10)
                                        .rounded(6),
                                    BODY)
                       .text_color(text);
    // A disabled row is faded and gets neither a click handler nor hover and press fills, so its
    // handler can't run from here.
    if (item.disabled) {
        row = std::move(row).opacity(0.4f).accessible_disabled();
    } else {
        row = std::move(row)
                  .cursor(pui::Cursor::PointingHand)
                  .hover(d::fill(c.hover_fill))
                  .active(d::fill(c.pressed_fill))
                  .on_mouse_down(pui::MouseButton::left(),
                                 [](const pui::MouseDownEvent&, pui::Window& w, pui::App&) {
                                     w.prevent_default();
                                 })
                  .on_click([handler = std::move(item.handler)](const pui::ClickEvent&,
                                                                pui::Window& w, pui::App& a) {
                      // An item may come without a handler; the row then still reacts to the
                      // pointer but the click does nothing.
                      if (handler) (*handler)(w, a);
                  });
    }
    // The 16 px box is added even when the item has no icon, so labels start at the same x in all
    // rows: 8 padding + 16 box + 10 gap = 34 px.
    pui::Div icon = pui::div()
                        .w(pui::px(16))
                        .flex_shrink_0()
                        .text_color(item.destructive ? c.danger : c.text_secondary);
    if (item.icon) {
        icon = std::move(icon).child(
            pui::svg().path("icons/" + *item.icon + ".svg").size(pui::px(16)));
    }
    // The label's holder grows from the label's own width, so that a long label widens the
    // menu up to its limit before it is shortened.
    row = std::move(row)
              .child(std::move(icon))
              .child(pui::div()
                         .flex_grow(1)
                         .flex_shrink(1)
                         .min_w(pui::px(0))
                         .flex()
                         .child(fit::FitLabel("label", std::move(item.label))));
    // The shortcut is only displayed; nothing here binds the key. Its holder does not shrink, so a
    // long label gives way first.
    if (item.shortcut) {
        row = std::move(row).child(pui::div().flex_shrink_0().child(
            kbd::Kbd{keystroke_text(*item.shortcut), std::nullopt}));
    }
    return row;
}

}  // namespace

pui::AnyElement Menu::render(pui::Window&, pui::App& app) && {
    const ThemeColours& c = theme_colours(app);
    // The column is at least 200 px wide and stops growing at 360 px, where labels begin to be
    // shortened.
    pui::Div column = pui::div().min_w(pui::px(200)).max_w(pui::px(360)).flex_col();
    for (MenuEntry& entry : entries) {
        if (auto* item = std::get_if<MenuItem>(&entry)) {
            column = std::move(column).child(render_item(std::move(*item), c));
        } else {
            // A separator takes 9 px of height: the 1 px line and a 4 px margin on either side.
            column = std::move(column).child(pui::div().h(pui::px(1)).mt(4).mb(4).bg(c.border));
        }
    }
    return column;
}

}  // namespace ui::components::menu
