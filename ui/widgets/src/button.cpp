#include "ui/widgets/button.hpp"

#include "platform/ui/div.hpp"
#include "platform/ui/media_elements.hpp"
#include "ui/components/keystroke.hpp"
#include "ui/theme/kbd.hpp"
#include "ui/theme/type_style.hpp"
#include "widget_style.hpp"

namespace ui::components::button {

namespace pui = platform::ui;

ButtonMetrics button_metrics(ButtonSize size) {
    switch (size) {
        case ButtonSize::Medium:
            return {32, 12, 13, 18};
        case ButtonSize::Large:
            return {40, 16, 13, 18};
        default:
            return {28, 10, 12, 16};
    }
}

ButtonColours button_colours(ButtonVariant variant, const ThemeColours& c) {
    using widgets::detail::over;
    switch (variant) {
        case ButtonVariant::Secondary:
            return {c.surface, c.text, over(c.hover_fill, c.surface),
                    over(c.pressed_fill, c.surface)};
        case ButtonVariant::Ghost:
            return {pui::transparent_black(), c.text, c.hover_fill, c.pressed_fill};
        case ButtonVariant::Danger:
            return {c.danger, c.text_on_fill, c.danger.with_alpha(c.danger.a * 0.9f),
                    c.danger.with_alpha(c.danger.a * 0.8f)};
        default:
            return {c.accent, c.on_accent, c.accent_hover, c.accent_active};
    }
}

namespace {

bool known(ButtonVariant v) {
    return std::uint8_t(v) <= std::uint8_t(ButtonVariant::Danger);
}

std::vector<pui::BoxShadow> secondary_shadows(const ThemeColours& c) {
    if (c.dark) return {{pui::hsla(0, 0, 1, 0.06f), {0, 0}, 0, 1}};
    return {{pui::hsla(0, 0, 0, 0.06f), {0, 1}, 2, 0}, {pui::hsla(0, 0, 0, 0.05f), {0, 0}, 0, 1}};
}

}  // namespace

pui::AnyElement Button::render(pui::Window& window, pui::App& app) && {
    namespace d = widgets::detail;
    const pui::FocusHandle focus = window.keyed_focus_handle(id_).tab_stop(true);
    const ThemeColours& c = theme_colours(app);
    const ButtonVariant variant = known(variant_) ? variant_ : ButtonVariant::Primary;
    const ButtonColours colours = button_colours(variant, c);
    const ButtonMetrics m = button_metrics(size_);

    pui::Div root = apply_type_style(pui::div()
                                         .id(id_)
                                         .track_focus(focus)
                                         .role(pui::Role::Button)
                                         .accessible_label(label_)
                                         .flex_row()
                                         .items_center()
                                         .justify_center()
                                         .gap(6)
                                         .h(pui::px(m.height))
                                         .px(m.padding)
                                         .rounded(6)
                                         .bg(colours.fill)
                                         .text_color(colours.text),
                                     TypeStyle{m.font_size, m.line_height, 400, false})
                        .font_weight(500)
                        .whitespace_nowrap()
                        .flex_shrink_0();
    if (full_width_) root = std::move(root).w_full().min_w(pui::px(0)).flex_shrink(1);
    if (variant == ButtonVariant::Secondary) root = std::move(root).shadow(secondary_shadows(c));
    root = std::move(root).focus_visible(d::focus_ring(c));
    if (disabled_) {
        root = std::move(root).opacity(0.4f).accessible_disabled();
    } else {
        root = std::move(root)
                   .cursor(pui::Cursor::PointingHand)
                   .hover(d::fill(colours.hover))
                   .active(d::fill(colours.pressed));
    }
    if (icon_) {
        root = std::move(root).child(pui::div().flex_shrink_0().child(
            pui::svg().path("icons/" + *icon_ + ".svg").size(pui::px(16))));
    }
    if (full_width_) {
        root = std::move(root).child(pui::div().min_w(pui::px(0)).truncate().child(label_));
    } else {
        root = std::move(root).child(label_);
    }
    if (shortcut_) {
        std::optional<pui::Hsla> tint;
        if (variant == ButtonVariant::Primary || variant == ButtonVariant::Danger)
            tint = colours.text;
        root = std::move(root).child(
            pui::div().flex_shrink_0().child(kbd::Kbd{keystroke_text(*shortcut_), tint}));
    }
    if (tooltip_) root = std::move(root).tooltip(tooltip::tip(std::move(*tooltip_)));
    if (on_click_ && !disabled_) {
        root = std::move(root)
                   .on_mouse_down(pui::MouseButton::left(),
                                  [](const pui::MouseDownEvent&, pui::Window& w, pui::App&) {
                                      w.prevent_default();
                                  })
                   .on_click([handler = on_click_](const pui::ClickEvent&, pui::Window& w,
                                                   pui::App& a) { (*handler)(w, a); });
    }
    return root;
}

}  // namespace ui::components::button
