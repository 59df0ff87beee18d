/*
 * Supplies the building blocks the settings pages share: rows, the bordered group around them,
 * buttons and switches. A page builds rows first and hands them to settings_group, which owns the
 * frame and the dividers, so rows draw no border themselves. The controls hold no value of their
 * own here: each is given the current one when built and, on a click, writes to the preferences or
 * calls the handler it was given.
 */
#include "shell/settings/settings_rows.hpp"

#include <memory>

#include "platform/kit/components/button.hpp"
#include "platform/kit/components/toggles.hpp"
#include "platform/ui/div.hpp"
#include "platform/ui/media_elements.hpp"
#include "shell/preference_updates.hpp"
#include "ui/theme/colours.hpp"
#include "ui/theme/type_style.hpp"

namespace shell::settings {

namespace {

// Grows from a basis of zero, so the text takes the width left over by the control instead of the
// width of its own content. Callers add the minimum width, which decides how far it may shrink.
pui::Div text_column(std::string label, std::optional<std::string> description, pui::App& app) {
    const ui::ThemeColours& c = ui::theme_colours(app);
    pui::Div column = pui::div()
                          .flex_col()
                          .gap(2)
                          .flex_grow(1)
                          .flex_shrink(1)
                          .flex_basis(pui::px(0))
                          .child(ui::apply_type_style(pui::div(), ui::BODY_MEDIUM)
                                     .text_color(c.text)
                                     .child(std::move(label)));
    if (description) {
        column = std::move(column).child(ui::apply_type_style(pui::div(), ui::CAPTION)
                                             .text_color(c.text_muted)
                                             .child(std::move(*description)));
    }
    return column;
}

// Keeps its width when space is short, so the text gives way first. The cap at the full width of
// the row stops a wide control from running past it.
pui::Div control_holder(pui::AnyElement control) {
    return pui::div().flex_shrink_0().max_w(pui::relative(1)).child(std::move(control));
}

// The pointing hand, the hover fill and the click of an enabled button.
pui::Div with_press(pui::Div button, const ui::ThemeColours& c,
                    pui::Fn<void(pui::Window&, pui::App&)> click) {
    // The hover handler copies the one colour it needs, because the theme is held by reference and
    // the handler runs later. The click event is dropped, so callers get only the window and the
    // app.
    return std::move(button)
        .cursor(pui::Cursor::PointingHand)
        .hover([fill = c.hover_fill](pui::Style s) {
            s.background = pui::Background{fill, {}};
            return s;
        })
        .on_click([click = std::move(click)](const pui::ClickEvent&, pui::Window& w, pui::App& a) {
            click(w, a);
        });
}

}  // namespace

// The control moves below the text when both no longer fit. The text needs at least 180, so with a
// control of 120 and the gap of 20 a row needs 320 inside its padding; below that it wraps, and
// gap_y separates the two lines.
pui::AnyElement build_settings_row(std::string label, std::optional<std::string> description,
                                   pui::AnyElement control, pui::App& app) {
    return pui::div()
        .flex_row()
        .flex_wrap()
        .items_center()
        .py(12)
        .px(16)
        .gap_x(20)
        .gap_y(8)
        .child(text_column(std::move(label), std::move(description), app).min_w(pui::px(180)))
        .child(control_holder(std::move(control)));
}

pui::AnyElement build_compact_settings_row(std::string label,
                                           std::optional<std::string> description,
                                           std::optional<pui::AnyElement> control, pui::App& app) {
    // Never wraps, unlike the ordinary row. A minimum width of 0 lets the text shrink below its
    // content so the control stays beside it.
    pui::Div row = pui::div().flex_row().items_center().py(12).px(16).gap(16).child(
        text_column(std::move(label), std::move(description), app).min_w(pui::px(0)));
    if (control) row = std::move(row).child(control_holder(std::move(*control)));
    return row;
}

pui::AnyElement build_settings_note(std::string text, pui::App& app) {
    return ui::apply_type_style(pui::div().py(12).px(16), ui::CAPTION)
        .line_height(pui::px(17))
        .text_color(ui::theme_colours(app).text_muted)
        .child(std::move(text));
}

pui::AnyElement settings_group(pui::App& app, std::vector<pui::AnyElement> rows) {
    const ui::ThemeColours& c = ui::theme_colours(app);
    pui::Div group =
        pui::div().flex_col().border(1).border_color(c.border).rounded(12).bg(c.background);
    // Puts each row in a holder that draws the divider, so three rows get two lines and the last
    // meets only the frame. Comparing i + 1 with the count avoids subtracting from an unsigned
    // zero. An entry without visible content still gets a holder, and so a line.
    const std::size_t count = rows.size();
    for (std::size_t i = 0; i < count; ++i) {
        pui::Div holder = pui::div().child(std::move(rows[i]));
        if (i + 1 < count) holder = std::move(holder).border_b(1).border_color(c.border);
        group = std::move(group).child(std::move(holder));
    }
    return group;
}

pui::AnyElement build_text_button(pui::ElementId id, std::string label,
                                  std::optional<std::string> icon, bool enabled,
                                  pui::Fn<void(pui::Window&, pui::App&)> click, pui::App& app) {
    const ui::ThemeColours& c = ui::theme_colours(app);
    // The label is copied for the accessible name and moved only at the end as the visible text;
    // moving it earlier would leave one of them empty.
    pui::Div button = ui::apply_type_style(pui::div(), ui::BODY_MEDIUM)
                          .id(std::move(id))
                          .role(pui::Role::Button)
                          .accessible_label(label)
                          .flex_row()
                          .items_center()
                          .gap(6)
                          .h(pui::px(28))
                          .px(8)
                          .rounded(6)
                          .whitespace_nowrap()
                          .text_color(enabled ? c.accent_text : c.text_faint);
    // A disabled button never receives the click handler, the hover fill or the pointing hand, but
    // keeps its role and label and turns faint.
    if (enabled) button = with_press(std::move(button), c, std::move(click));
    // Added before the label, which places the icon in front of the text.
    if (icon) button = std::move(button).child(pui::svg().path(std::move(*icon)).size(pui::px(14)));
    return std::move(button).child(std::move(label));
}

// Has no disabled form. The label is not drawn and serves only as the accessible name, so it
// should tell what the button acts on.
pui::AnyElement build_icon_button(pui::ElementId id, std::string icon, std::string label,
                                  pui::Fn<void(pui::Window&, pui::App&)> click, pui::App& app) {
    const ui::ThemeColours& c = ui::theme_colours(app);
    pui::Div button = pui::div()
                          .id(std::move(id))
                          .role(pui::Role::Button)
                          .accessible_label(std::move(label))
                          .flex_row()
                          .items_center()
                          .justify_center()
                          .size(pui::px(28))
                          .rounded(6)
                          .text_color(c.text_muted);
    return with_press(std::move(button), c, std::move(click))
        .child(pui::svg().path(std::move(icon)).size(pui::px(14)));
}

pui::AnyElement build_preference_switch(pui::ElementId id, std::string name, bool checked,
                                        BoolSetter setter) {
    return platform::kit::Switch(std::move(id))
        .accessible_name(std::move(name))
        .checked(checked)
        .on_click([setter](bool on, pui::Window&, pui::App& app) {
            // The setter picks the field and change_shell_preferences does the writing, so a
            // caller supplies a plain assignment and no storing code.
            change_shell_preferences(app, [&](ShellPreferences& p) { setter(p, on); });
        });
}

// Differs from build_preference_switch in its target: the setter works on Preferences through
// change_app_preferences, not on the shell's own set.
pui::AnyElement build_switch_element(pui::ElementId id, std::string name, bool checked,
                                     AppBoolSetter setter) {
    return platform::kit::Switch(std::move(id))
        .accessible_name(std::move(name))
        .checked(checked)
        .on_click([setter](bool on, pui::Window&, pui::App& app) {
            change_app_preferences(app, [&](Preferences& p) { setter(p, on); });
        });
}

pui::AnyElement settings_dropdown_trigger(pui::ElementId id, std::string label) {
    return platform::kit::Button(std::move(id))
        .label(std::move(label))
        .trailing_icon("chevrons-up-down");
}

pui::AnyElement build_appearance_option(ui::Appearance current, std::uint8_t index,
                                        std::string label, std::string icon, pui::App& app) {
    const ui::ThemeColours& c = ui::theme_colours(app);
    // The index is compared with the numeric value of the current appearance and cast back to it
    // on a click, so it must be a valid value of that enum. With a current value of 2, only the
    // option built with index 2 is marked.
    const bool selected = static_cast<std::uint8_t>(current) == index;
    pui::Div option = ui::apply_type_style(pui::div(), ui::CAPTION)
                          .id("appearance-" + std::to_string(index))
                          .role(pui::Role::Button)
                          .accessible_label(label)
                          .selected(selected)
                          .flex_row()
                          .items_center()
                          .h(pui::px(26))
                          .px(10)
                          .gap(6)
                          .rounded(6)
                          .font_weight(500)
                          .cursor(pui::Cursor::PointingHand)
                          .on_click([index](const pui::ClickEvent&, pui::Window&, pui::App& a) {
                              change_shell_preferences(a, [&](ShellPreferences& p) {
                                  p.appearance = static_cast<ui::Appearance>(index);
                              });
                          });
    // The chosen option is raised by a white fill and a faint shadow. White is opaque in the light
    // theme but only 0.13 in the dark one, where a solid fill would hide the light text.
    if (selected) {
        option = std::move(option)
                     .bg(pui::hsla(0, 0, 1, c.dark ? 0.13f : 1.0f))
                     .text_color(c.text)
                     .shadow({pui::BoxShadow{pui::hsla(0, 0, 0, 0.05f), {0, 1}, 2, 0}});
    } else {
        option = std::move(option).text_color(c.text_muted);
    }
    return std::move(option)
        .child(pui::svg().path(std::move(icon)).size(pui::px(13)))
        .child(std::move(label));
}

}  // namespace shell::settings
