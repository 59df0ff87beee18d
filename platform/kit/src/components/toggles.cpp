/*
 * Renders the switch and the checkbox from the checked value they were given. Neither changes that
 * value itself: a click calls the handler with the opposite state, and the owner has to render the
 * control again with the new value for it to show. Both build a styled div and pass it to the
 * shared pressable helper along with the id, the disabled flag and the click listener.
 */
#include "platform/kit/components/toggles.hpp"

#include "components/pressable.hpp"
#include "platform/kit/assets.hpp"
#include "platform/kit/theme.hpp"
#include "platform/ui/ui.hpp"

namespace platform::kit {

namespace {

// A click handler that asks for the other state.
ui::Listener<ui::ClickEvent> toggle(bool checked, ToggleHandler f) {
    // Without a handler the listener is null too, so an empty function is never called.
    if (!f) return nullptr;
    return [checked, f = std::move(f)](const ui::ClickEvent&, ui::Window& w, ui::App& a) {
        // The value is the one captured at render, so a control drawn as checked asks for false.
        f(!checked, w, a);
    };
}

}  // namespace

ui::AnyElement Switch::render(ui::Window& window, ui::App& app) && {
    const Theme& t = Theme::global(app);
    // The padding of 2 leaves 32 of the 36 pixels for the 16-pixel knob, which sits at x 2 when
    // off and, pushed to the end, at x 18 when on.
    ui::Div track =
        ui::div()
            .role(ui::Role::Switch)
            .accessible_label(std::move(accessible_name_))
            .checked(checked_)
            .flex_row()
            .items_center()
            .flex_shrink_0()
            .when(checked_, [](ui::Div d) { return std::move(d).justify_end(); })
            .w(ui::px(36))
            .h(ui::px(20))
            .p(2)
            .rounded(9999)
            .bg(t.colour(checked_ ? ThemeKey::PrimaryBackground : ThemeKey::SwitchBackground))
            .child(ui::div()
                       .size(ui::px(16))
                       .rounded(9999)
                       .bg(t.colour(ThemeKey::Background))
                       .shadow({ui::BoxShadow{ui::rgba(0x00000033), {0, 1}, 2, 0}}));
    // A disabled switch shows no tooltip.
    if (tooltip_ && !disabled_) track = std::move(track).tooltip(std::move(tooltip_));
    return detail::pressable(id_, std::move(track), window, app, disabled_,
                             toggle(checked_, std::move(on_click_)));
}

ui::AnyElement Checkbox::render(ui::Window& window, ui::App& app) && {
    const Theme& t = Theme::global(app);
    ui::Div box =
        ui::div()
            .flex_row()
            .items_center()
            .justify_center()
            .flex_shrink_0()
            .size(ui::px(16))
            .rounded(4)
            .border(1)
            .border_color(t.colour(checked_ ? ThemeKey::PrimaryBackground : ThemeKey::InputBorder))
            .bg(t.colour(checked_ ? ThemeKey::PrimaryBackground : ThemeKey::Background))
            .text_color(t.colour(ThemeKey::PrimaryForeground))
            .when(checked_, [](ui::Div d) { return std::move(d).child(icon("check", 12)); });
    // The row, not just the box, becomes the pressable, so a click on the label toggles as well.
    // The accessible label takes a copy because the text itself is moved into the child further
    // down; an empty label adds no child.
    ui::Div row = ui::div()
                      .role(ui::Role::Checkbox)
                      .accessible_label(label_)
                      .checked(checked_)
                      .flex_row()
                      .items_center()
                      .gap(8)
                      .rounded(4)
                      .text_size(14)
                      .line_height(20)
                      .text_color(t.colour(ThemeKey::Foreground))
                      .child(std::move(box))
                      .when(!label_.empty(),
                            [&](ui::Div d) { return std::move(d).child(std::move(label_)); });
    return detail::pressable(id_, std::move(row), window, app, disabled_,
                             toggle(checked_, std::move(on_click_)));
}

}  // namespace platform::kit
