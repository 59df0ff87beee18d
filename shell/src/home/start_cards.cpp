/*
 * Builds the visual pieces of the start screen: navigation rows, headings, and cards for tasks,
 * presets and tools. The clickable pieces start from activatable, which supplies the id, keyboard
 * focus, focus ring and click handler; the preset and tool cards reach it through preset_frame.
 * Nothing here keeps state: each function reads the theme colours from the app, returns an
 * element, and leaves what is selected or shown to its caller. Handlers own copies of the actions
 * they run, because a click arrives after the entry passed in may be gone.
 */
#include "shell/home/start_cards.hpp"

#include "platform/kit/theme.hpp"
#include "platform/ui/media_elements.hpp"
#include "shell/home/start_texts.hpp"
#include "ui/theme/fit_label.hpp"
#include "ui/theme/tip.hpp"
#include "ui/theme/type_style.hpp"

namespace shell::home {

namespace pui = platform::ui;

namespace {

constexpr ui::TypeStyle kNavLabel{13, 18, 500, false};
constexpr ui::TypeStyle kNavLabelSelected{13, 18, 600, false};
constexpr ui::TypeStyle kBadge{12, 16, 600, false};
constexpr ui::TypeStyle kSectionHeading{15, 20, 600, false};
constexpr ui::TypeStyle kPageTitle{22, 28, 650, false};
constexpr ui::TypeStyle kPageSubtitle{14, 20, 400, false};
constexpr ui::TypeStyle kTaskTitle{14, 19, 600, false};
constexpr ui::TypeStyle kPresetTitle{13, 18, 600, false};
constexpr ui::TypeStyle kDescription{12, 16, 400, false};

// The returned refiner replaces the whole shadow list instead of adding to it, so a caller has to
// pass each shadow that should remain visible in that state. It owns its list and can be applied
// repeatedly.
pui::StyleRefiner with_shadows(std::vector<pui::BoxShadow> shadows) {
    return [shadows = std::move(shadows)](pui::Style s) {
        s.shadows = shadows;
        return s;
    };
}

// The colour is captured by value, so the refiner does not depend on the theme reference it was
// read from.
pui::StyleRefiner with_background(pui::Hsla colour) {
    return [colour](pui::Style s) {
        s.background = pui::Background{colour, {}};
        return s;
    };
}

// The preset card's frame, shared by the tool card.
pui::Div preset_frame(pui::ElementId id, const std::string& focus_key, const std::string& icon,
                      StartAction action, pui::Window& window, pui::App& app) {
    // Lays out a row with the icon box as its first child; callers append their text column, which
    // then sits to the right of the icon. The frame sets no role, label or tooltip, leaving those
    // to the callers.
    const ui::ThemeColours& c = ui::theme_colours(app);
    return activatable(
               std::move(id), focus_key,
               [action](const pui::ClickEvent& e, pui::Window& w, pui::App& a) {
                   // An entry without an action still gives a focusable card, but a click on it
                   // does nothing.
                   if (action) (*action)(e, w, a);
               },
               window, app)
        .flex_row()
        .items_center()
        .min_w(pui::px(0))
        .gap(10)
        .py(10)
        .px(12)
        .rounded(12)
        .border(1)
        .border_color(c.border)
        .hover(with_background(c.hover_fill))
        .active(with_background(c.pressed_fill))
        .child(pui::div()
                   .size(pui::px(32))
                   .flex_shrink_0()
                   .flex()
                   .items_center()
                   .justify_center()
                   .rounded(8)
                   .bg(c.sunken)
                   .text_color(c.text_secondary)
                   .child(pui::svg().path(icon).size(pui::px(16))));
}

}  // namespace

// The fill and both sizes come from the caller, while the corner radius follows the side: a tile
// of 48 gets 12 and one of 32 gets 8. The icon takes the on-accent colour, so the fill should be
// one that colour reads well on.
pui::AnyElement icon_tile(float side, pui::Hsla fill, const std::string& icon, float icon_side,
                          pui::App& app) {
    const ui::ThemeColours& c = ui::theme_colours(app);
    return pui::div()
        .size(pui::px(side))
        .flex_shrink_0()
        .flex()
        .items_center()
        .justify_center()
        .rounded(side >= 40 ? 12 : 8)
        .bg(fill)
        .text_color(c.on_accent)
        .child(pui::svg().path(icon).size(pui::px(icon_side)));
}

// Each list ends with a shadow of no blur and a spread of 1, which draws the card's hairline edge
// without a border. Dark themes use a white hairline, as a black one would hardly show. A resting
// card in a dark theme has the hairline alone; hovering adds the soft drop shadow.
std::vector<pui::BoxShadow> card_shadows(const ui::ThemeColours& c, bool hovered) {
    if (hovered) {
        if (c.dark)
            return {{pui::hsla(0, 0, 0, 0.5f), {0, 6}, 20, 0},
                    {pui::hsla(0, 0, 1, 0.08f), {0, 0}, 0, 1}};
        return {{pui::hsla(0, 0, 0, 0.1f), {0, 4}, 16, 0},
                {pui::hsla(0, 0, 0, 0.06f), {0, 0}, 0, 1}};
    }
    if (c.dark) return {{pui::hsla(0, 0, 1, 0.06f), {0, 0}, 0, 1}};
    return {{pui::hsla(0, 0, 0, 0.06f), {0, 1}, 2, 0}, {pui::hsla(0, 0, 0, 0.05f), {0, 0}, 0, 1}};
}

// The inner shadow in the background colour reaches 2 out and covers part of the ring reaching 4,
// so a gap of 2 and then a ring of 2 remain visible. Swapping the two entries would hide the gap.
std::vector<pui::BoxShadow> start_focus_ring(const ui::ThemeColours& c) {
    // Shadows paint in list order, each over the last: the outer ring, then the inner one.
    return {{c.focus_ring, {0, 0}, 0, 4}, {c.background, {0, 0}, 0, 2}};
}

// The focus handle is looked up in the window by focus_key, so each control needs a key of its
// own. The cards prefix the entry id with "task-", "preset-" or "tool-", which keeps equal ids
// from different lists apart. Callers chain their layout and colours onto the returned Div.
pui::Div activatable(pui::ElementId id, const std::string& focus_key,
                     pui::Listener<pui::ClickEvent> action, pui::Window& window, pui::App& app) {
    const ui::ThemeColours& c = ui::theme_colours(app);
    return pui::div()
        .id(std::move(id))
        .track_focus(window.keyed_focus_handle(focus_key).tab_stop(true))
        .cursor(pui::Cursor::PointingHand)
        .focus_visible(with_shadows(start_focus_ring(c)))
        .on_click(std::move(action));
}

// page_selected has three states: empty for a row that performs an action, false for a page that
// is not showing, and true for the page that is. The first gives a button, the other two a tab.
pui::AnyElement start_nav_item(const std::string& id, const std::string& label,
                               const std::string& icon, std::optional<std::size_t> badge,
                               std::optional<bool> page_selected,
                               pui::Listener<pui::ClickEvent> on_choose, pui::Window& window,
                               pui::App& app) {
    const ui::ThemeColours& c = ui::theme_colours(app);
    const auto& theme = platform::kit::Theme::global(app);
    // An action row counts as unselected here, so it shares the plain label style and the hover
    // fill with the other pages.
    const bool selected = page_selected.value_or(false);
    pui::Div row = ui::apply_type_style(activatable(id, id, std::move(on_choose), window, app),
                                        selected ? kNavLabelSelected : kNavLabel)
                       .h(pui::px(36))
                       .px(8)
                       .flex_row()
                       .items_center()
                       .gap(10)
                       .rounded(6)
                       .text_color(c.text)
                       .role(page_selected ? pui::Role::Tab : pui::Role::Button)
                       .accessible_label(label);
    // The selected state is set for tabs only; an action row has none to announce. Builder calls
    // consume the Div, so each conditional step moves it in and assigns the result back.
    if (page_selected) row = std::move(row).selected(selected);
    if (selected) {
        // These shadows repeat the resting values of card_shadows, so a change there has to be
        // made here as well. The selected row gets no hover fill, which would replace its own
        // background.
        row = std::move(row)
                  .bg(theme.colour(platform::kit::ThemeKey::SidebarAccentBackground))
                  .shadow(
                      c.dark
                          ? std::vector<pui::BoxShadow>{{pui::hsla(0, 0, 1, 0.06f), {0, 0}, 0, 1}}
                          : std::vector<pui::BoxShadow>{{pui::hsla(0, 0, 0, 0.06f), {0, 1}, 2, 0},
                                                        {pui::hsla(0, 0, 0, 0.05f), {0, 0}, 0, 1}});
    } else {
        row = std::move(row).hover(with_background(c.hover_fill));
    }
    row =
        std::move(row)
            .child(pui::svg()
                       .path(icon)
                       .size(pui::px(16))
                       .flex_shrink_0()
                       .color(page_selected == false ? c.text_secondary : c.text))
            .child(
                pui::div().flex_grow().min_w(pui::px(0)).child(ui::fit::FitLabel("label", label)));
    // The test is for presence, not value, so a badge of 0 is still drawn as "0".
    if (badge) {
        row = std::move(row).child(ui::apply_type_style(pui::div(), kBadge)
                                       .h(pui::px(20))
                                       .px(7)
                                       .flex()
                                       .items_center()
                                       .rounded(9999)
                                       .bg(c.sunken)
                                       .text_color(c.text_secondary)
                                       .child(std::to_string(*badge)));
    }
    return row;
}

pui::AnyElement start_section_heading(std::string title, std::optional<pui::AnyElement> trailing,
                                      pui::App& app) {
    const ui::ThemeColours& c = ui::theme_colours(app);
    pui::Div row = pui::div().flex_row().mt(28).mb(12).items_center().justify_between().child(
        ui::apply_type_style(pui::div(), kSectionHeading)
            .text_color(c.text)
            .child(std::move(title)));
    // The row spreads its children apart, so the trailing element lands at the far edge; without
    // one the title stays at the start.
    if (trailing) row = std::move(row).child(std::move(*trailing));
    return row;
}

pui::AnyElement start_page_header(std::string title, std::string subtitle,
                                  std::optional<pui::AnyElement> trailing, pui::App& app) {
    const ui::ThemeColours& c = ui::theme_colours(app);
    // The text column wants at least 260 pixels and the row may wrap, so on a narrow page the
    // trailing element drops below the titles instead of squeezing them.
    pui::Div row =
        pui::div().flex_row().flex_wrap().items_end().justify_between().gap(24).mb(8).child(
            pui::div()
                .flex_col()
                .flex_1()
                .min_w(pui::px(260))
                .gap(6)
                .child(ui::apply_type_style(pui::div(), kPageTitle)
                           .text_color(c.text)
                           .child(std::move(title)))
                .child(ui::apply_type_style(pui::div(), kPageSubtitle)
                           .text_color(c.text_secondary)
                           .child(std::move(subtitle))));
    if (trailing) row = std::move(row).child(std::move(*trailing));
    return row;
}

pui::AnyElement start_task_card(const StartEntry& entry, pui::Hsla accent, pui::Window& window,
                                pui::App& app) {
    const ui::ThemeColours& c = ui::theme_colours(app);
    const std::string id = "task-" + entry.id;
    // The longer text, with the sentence from opens_guide appended, serves the accessible
    // description and the tooltip. The card itself shows only entry.description.
    std::string description = entry.description + " ";
    description += start_texts(StartText::opens_guide);
    // In the chain below, accessible_description reads the text before the tooltip call moves it
    // away, so those two calls must stay in this order.
    return activatable(
               id, id,
               [action = entry.action](const pui::ClickEvent& e, pui::Window& w, pui::App& a) {
                   if (action) (*action)(e, w, a);
               },
               window, app)
        .role(pui::Role::Button)
        .accessible_label(entry.title)
        .accessible_description(description)
        .flex_col()
        .min_w(pui::px(0))
        .pt(10)
        .px(10)
        .pb(14)
        .rounded(16)
        .bg(c.surface)
        .shadow(card_shadows(c, false))
        .hover(with_shadows(card_shadows(c, true)))
        .tooltip(ui::components::tooltip::tip({entry.title, std::move(description), {}, {}}))
        .child(pui::div().pt(4).px(4).pb(12).child(icon_tile(48, accent, entry.icon, 24, app)))
        .child(ui::apply_type_style(pui::div(), kTaskTitle)
                   .px(4)
                   .text_color(c.text)
                   .child(entry.title))
        .child(ui::apply_type_style(pui::div(), kDescription)
                   .px(4)
                   .pt(2)
                   .text_color(c.text_secondary)
                   .child(entry.description));
}

pui::AnyElement start_preset_card(const StartEntry& entry, pui::Window& window, pui::App& app) {
    const ui::ThemeColours& c = ui::theme_colours(app);
    const std::string id = "preset-" + entry.id;
    // The id doubles as the focus key. The text column has a minimum width of 0 so that it can
    // shrink below its content instead of pushing the card wider than its grid cell.
    return preset_frame(id, id, entry.icon, entry.action, window, app)
        .role(pui::Role::Button)
        .accessible_label(entry.title)
        .accessible_description(entry.description)
        .child(pui::div()
                   .flex_col()
                   .min_w(pui::px(0))
                   .child(ui::apply_type_style(pui::div(), kPresetTitle)
                              .text_color(c.text)
                              .child(entry.title))
                   .child(ui::apply_type_style(pui::div(), kDescription)
                              .text_color(c.text_secondary)
                              .child(entry.description)));
}

pui::AnyElement start_tool_card(const ToolEntry& entry, pui::Window& window, pui::App& app) {
    const ui::ThemeColours& c = ui::theme_colours(app);
    const std::string id = "tool-" + entry.id;
    // Title and description are each cut to one line here, so the tooltip repeats both in full.
    return preset_frame(id, id, entry.icon, entry.action, window, app)
        .tooltip(ui::components::tooltip::tip({entry.title, entry.description, {}, {}}))
        .child(pui::div()
                   .flex_col()
                   .flex_1()
                   .min_w(pui::px(0))
                   .child(ui::apply_type_style(pui::div(), kPresetTitle)
                              .truncate()
                              .text_color(c.text)
                              .child(entry.title))
                   .child(ui::apply_type_style(pui::div(), kDescription)
                              .truncate()
                              .text_color(c.text_secondary)
                              .child(entry.description)));
}

}  // namespace shell::home
