/*
 * Draws the kit's button as one flex row of leading icon, label and trailing icon. The variant and
 * the current theme are first reduced to five colours, the row is styled from them, and the
 * finished box goes to detail::pressable with the id, the disabled flag and the click handler.
 * Rendering consumes the button: label, tooltip and handler are moved out, so it can be rendered
 * once.
 */
#include "platform/kit/components/button.hpp"

#include "components/pressable.hpp"
#include "platform/kit/assets.hpp"
#include "platform/kit/theme.hpp"
#include "platform/ui/ui.hpp"

namespace platform::kit {

namespace {

// Variants without a visible border use a transparent one: the box has a border of width 1 in each
// case, so the variant does not change its size.
struct Look {
    ui::Hsla background, hover, active, foreground, border;
};

Look look_of(ButtonVariant variant, const Theme& t) {
    const ui::Hsla none = ui::transparent_black();
    switch (variant) {
        case ButtonVariant::Primary:
            return {t.colour(ThemeKey::PrimaryBackground),
                    t.colour(ThemeKey::PrimaryHoverBackground),
                    t.colour(ThemeKey::PrimaryActiveBackground),
                    t.colour(ThemeKey::PrimaryForeground), none};
        case ButtonVariant::Danger:
            return {t.colour(ThemeKey::ButtonDangerBackground),
                    t.colour(ThemeKey::ButtonDangerHoverBackground),
                    t.colour(ThemeKey::ButtonDangerActiveBackground),
                    t.colour(ThemeKey::ButtonDangerForeground), none};
        case ButtonVariant::Ghost:
            return {none, t.colour(ThemeKey::SecondaryHoverBackground),
                    t.colour(ThemeKey::SecondaryActiveBackground), t.colour(ThemeKey::Foreground),
                    none};
        // Outline shares the return after the switch, which also gives the function a result for a
        // value outside the enum.
        case ButtonVariant::Outline:
            break;
    }
    return {t.colour(ThemeKey::Background), t.colour(ThemeKey::SecondaryHoverBackground),
            t.colour(ThemeKey::SecondaryActiveBackground), t.colour(ThemeKey::Foreground),
            t.colour(ThemeKey::InputBorder)};
}

}  // namespace

ui::AnyElement Button::render(ui::Window& window, ui::App& app) && {
    const Look look = look_of(variant_, Theme::global(app));
    const bool icon_only = label_.empty() && (icon_ || trailing_icon_);
    // A copy, because label_ is moved into the box further down. The first non-empty source wins:
    // with no label and no accessible name, a button with the icon "check" is named "check".
    const std::string name = !label_.empty()             ? label_
                             : !accessible_name_.empty() ? accessible_name_
                                                         : icon_.value_or(trailing_icon_.value_or(""));
    ui::Div box =
        ui::div()
            .role(ui::Role::Button)
            .accessible_label(name)
            .flex_row()
            .items_center()
            .justify_center()
            .flex_shrink_0()
            .gap(6)
            .h(ui::px(32))
            .rounded(6)
            .border(1)
            .border_color(look.border)
            .bg(look.background)
            .text_size(14)
            .line_height(20)
            .font_weight(500)
            .text_color(look.foreground)
            .whitespace_nowrap()
            .when(icon_only, [](ui::Div d) { return std::move(d).w(ui::px(32)); })
            .when(!icon_only, [](ui::Div d) { return std::move(d).px(12); })
            .when(full_width_, [](ui::Div d) { return std::move(d).w_full(); })
            .when_some(icon_,
                       [](ui::Div d, const std::string& name) {
                           return std::move(d).child(kit::icon(name));
                       })
            .when(!label_.empty(), [&](ui::Div d) { return std::move(d).child(std::move(label_)); })
            .when_some(trailing_icon_, [](ui::Div d, const std::string& name) {
                return std::move(d).child(kit::icon(name));
            });
    // A disabled button keeps its normal colours and gets no hover or pressed colour and no
    // tooltip.
    if (!disabled_) {
        box = std::move(box)
                  .hover([c = look.hover](ui::Style s) {
                      // The comma expression sets the background, then returns the whole style.
                      return s.background = ui::Background{c, {}}, s;
                  })
                  .active([c = look.active](ui::Style s) {
                      return s.background = ui::Background{c, {}}, s;
                  });
        if (tooltip_) box = std::move(box).tooltip(std::move(tooltip_));
    }
    return detail::pressable(id_, std::move(box), window, app, disabled_, std::move(on_click_));
}

}  // namespace platform::kit
