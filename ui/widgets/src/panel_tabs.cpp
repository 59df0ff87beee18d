/*
 * Draws a row of tabs in which those that don't fit move to a menu behind a "more" button. Each
 * render measures the labels as text, takes the row's inner width stored by the last layout and
 * lets choose_shown_tabs split the tabs. A probe in the row updates that width and asks for a
 * redraw when it changes, so a resize settles one draw later. The row does not change the
 * selection itself: mouse, arrow keys and menu all call on_select with an index into labels, and
 * the caller passes the new selection in.
 */
#include "ui/widgets/panel_tabs.hpp"

#include <cmath>
#include <memory>

#include "platform/kit/components/popover.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/div.hpp"
#include "platform/ui/media_elements.hpp"
#include "popover_menu.hpp"
#include "ui/i18n/ui_texts.hpp"
#include "ui/theme/colours.hpp"
#include "ui/theme/fit_label.hpp"
#include "ui/theme/text_width.hpp"
#include "ui/theme/tip.hpp"
#include "widget_style.hpp"

namespace ui::components::tabs {
namespace {

namespace pui = platform::ui;

using AvailableWidth = std::shared_ptr<std::optional<float>>;

// What the row keeps under its id: its inner width from the last layout and its focus handle.
struct RowState {
    // Shared, so that every copy of RowState and the probe's closure see one value; empty until
    // the first layout.
    AvailableWidth available;
    pui::FocusHandle focus;
};

// Used for the row's padding and again by width_probe, which subtracts it; the two must agree or
// tabs are hidden too early or too late.
constexpr float kRowPadding = 12;
constexpr float kTabHeight = 36;

// ceil(label width at 13 px, weight 500) + 1 + 2 × 10.
float tab_width(std::string_view label, pui::Window& window) { return measure_text_width(label, window, 13, 500, 10); }

template <class E>
E tab_type(E element) {
    // Size 13 and weight 500 repeat what tab_width measures with. Changing one without the other
    // makes the computed widths wrong.
    return std::move(element).text_size(13).line_height(18).font_weight(500);
}

// Paints nothing: stores the row's inner width when it moved by more than half a pixel.
pui::AnyElement width_probe(AvailableWidth available) {
    return pui::canvas(
               [available](pui::Bounds bounds, pui::Window& window, pui::App&) {
                   // The probe spans the whole row, so both side paddings come off: a 400 px row
                   // leaves 376 for tabs.
                   const float x = bounds.size.width - 2 * kRowPadding;
                   if (!*available || std::fabs(**available - x) > 0.5f) {
                       *available = x;
                       // The tabs on screen were chosen with the old width; this draw request
                       // makes them be chosen again.
                       window.refresh();
                   }
               },
               nullptr)
        .absolute()
        .left(pui::px(0))
        .top(pui::px(0))
        .size_full();
}

// ring: the row's keyboard focus ring, worn by the selected tab's label inside the row, where the
// panel's edges do not clip it.
pui::AnyElement tab_element(const PanelTabs& tabs, std::size_t i, float width, bool ring, const ThemeColours& c) {
    const std::string& label = tabs.labels[i];
    const bool selected = i == tabs.selected;
    // Null when the list of long names is shorter than the labels or has no entry for this tab. It
    // points into tabs, so it is used only within this call.
    const std::optional<std::string>* long_name =
        i < tabs.long_names.size() && tabs.long_names[i] ? &tabs.long_names[i] : nullptr;
    // The measured width is the starting size, but the tab may shrink to 40 px, which matters when
    // the selected tab alone is wider than the row. The bottom border is there for unselected tabs
    // too, only transparent, so selecting one doesn't shift its label.
    pui::Div tab = tab_type(pui::div())
                       .id(pui::ElementId(std::int64_t(i)))
                       .role(pui::Role::Tab)
                       .accessible_label(label)
                       .selected(selected)
                       .h(pui::px(kTabHeight))
                       .min_w(pui::px(40))
                       .flex_basis(pui::px(width))
                       .flex_shrink(1)
                       .px(4)
                       .flex()
                       .items_center()
                       .justify_center()
                       .cursor(pui::Cursor::PointingHand)
                       .text_color(selected ? c.text : c.text_secondary)
                       .hover(widgets::detail::text(c.text))
                       .border_b(2)
                       .border_color(selected ? pui::Hsla(c.text) : pui::Hsla{0, 0, 0, 0})
                       .on_mouse_down(pui::MouseButton::left(),
                                      [i, on_select = tabs.on_select](const pui::MouseDownEvent&, pui::Window& w,
                                                                      pui::App& a) {
                                          w.prevent_default();
                                          // Selection happens on the press, not on release.
                                          // Pressing the tab already selected calls the handler
                                          // too, unlike the keyboard path.
                                          if (on_select) (*on_select)(i, w, a);
                                      });
    // The tab's 4 px padding and the 3 px here use 7 of the 10 px that tab_width allows on each
    // side.
    pui::Div content = pui::div().flex().items_center().min_w(pui::px(0)).px(3).rounded(4);
    if (ring && selected) content = std::move(content).shadow(widgets::detail::focus_ring_shadows(c));
    if (long_name) {
        // With a long name the tab carries a tooltip of label and long name, and the label is
        // plainly cut with an ellipsis instead of going through FitLabel.
        tab = std::move(tab).tooltip(tooltip::tip({label, **long_name, {}, {}}));
        content = std::move(content).child(
            pui::div().min_w(pui::px(0)).overflow_hidden().whitespace_nowrap().text_ellipsis().child(label));
    } else {
        content = std::move(content).child(fit::FitLabel("label", label));
    }
    return std::move(tab).child(std::move(content));
}

// The menu behind the last visible tab. hidden holds positions in labels, not in the menu.
pui::AnyElement more_button(const PanelTabs& tabs, const std::vector<std::size_t>& hidden, const ThemeColours& c) {
    const std::string more(ui_texts(UiText::more));
    std::vector<menu::MenuItem> entries;
    const std::string prefix = tabs.id.to_string() + "-more: ";
    for (std::size_t i : hidden) {
        menu::MenuItem entry;
        // The tab's index makes the id distinct within the menu and stable while other tabs move
        // in or out of it.
        entry.id = prefix + std::to_string(i);
        entry.label = tabs.labels[i];
        // Captures the label index by value, so choosing the menu's first entry may well select
        // tab 3.
        entry.handler = menu::menu_handler([i, on_select = tabs.on_select](pui::Window& w, pui::App& a) {
            if (on_select) (*on_select)(i, w, a);
        });
        entries.push_back(std::move(entry));
    }
    return platform::kit::Popover(tabs.id.to_string() + "-more")
        .bare()
        .trigger([more, c](bool) -> pui::AnyElement {
            // Styled like an unselected tab, so it lines up with the others. The open state is
            // ignored: the button looks the same while its menu is shown.
            return tab_type(pui::div())
                .id("more")
                .role(pui::Role::Tab)
                .accessible_label(more)
                .h(pui::px(kTabHeight))
                .flex_shrink_0()
                .px(4)
                .flex_row()
                .items_center()
                .gap(4)
                .border_b(2)
                .border_color(pui::Hsla{0, 0, 0, 0})
                .text_color(c.text_secondary)
                .hover(widgets::detail::text(c.text))
                .cursor(pui::Cursor::PointingHand)
                .child(pui::div().flex().items_center().min_w(pui::px(0)).child(more))
                .child(pui::svg().path("icons/chevron-down.svg").size(pui::px(14)));
        })
        .content([c, entries = std::move(entries)](pui::Window&, pui::Context<platform::kit::PopoverState>& cx) {
            // The closure owns the entries and the panel copies them, so the content can be built
            // again on later draws.
            return widgets::detail::popover_menu_panel(c, entries, cx);
        });
}

}  // namespace

pui::AnyElement PanelTabs::render(pui::Window& window, pui::App& app) && {
    return render_tab_overflow_view(std::move(*this), window, app);
}

pui::AnyElement render_tab_overflow_view(PanelTabs tabs, pui::Window& window, pui::App& app) {
    const ThemeColours& c = theme_colours(app);
    // Found by the row's id on each draw. The width cell and focus handle are made only once; a
    // new handle per draw would lose the keyboard focus.
    const RowState state = window.with_element_state<RowState>(
        tabs.id, [&app](std::optional<RowState> previous, pui::Window&) {
            RowState kept = previous ? *previous
                                     : RowState{std::make_shared<std::optional<float>>(), app.new_focus_handle()};
            return std::pair{kept, kept};
        });
    const AvailableWidth& available = state.available;
    const pui::FocusHandle focus = state.focus;

    std::vector<float> widths;
    for (const std::string& label : tabs.labels) widths.push_back(tab_width(label, window));
    const float more_width = tab_width(ui_texts(UiText::more), window);
    // One flag per label, in order. While the width is still unknown all tabs are shown, and the
    // row clips what sticks out.
    const std::vector<bool> shown = choose_shown_tabs(widths, more_width, *available, tabs.selected);

    // The row, not the single tab, is the keyboard stop, and it is labelled with the selected
    // tab's name. That label is skipped if selected is out of range, as with an empty list.
    pui::Div row = pui::div()
                       .id(tabs.id)
                       .role(pui::Role::TabList)
                       .when(tabs.selected < tabs.labels.size(),
                             [&](pui::Div d) { return std::move(d).accessible_label(tabs.labels[tabs.selected]); })
                       .track_focus(focus.tab_stop(true))
                       .w_full()
                       .min_w(pui::px(0))
                       .overflow_hidden()
                       .relative_position()
                       .flex_row()
                       .gap(tab_gap)
                       .px(kRowPadding)
                       .pt(8)
                       .bg(c.panel)
                       .border_b(1)
                       .border_color(c.border)
                       .on_key_down([count = tabs.labels.size(), selected = tabs.selected, on_select = tabs.on_select](
                                        const pui::KeyDownEvent& e, pui::Window& w, pui::App& a) {
                           const auto next = tab_after_key(e.keystroke.key, selected, count);
                           // A key that moves nothing, such as left on the first tab, is not
                           // consumed and can still reach other handlers.
                           if (!next || *next == selected || !on_select) return;
                           w.stop_propagation();
                           (*on_select)(*next, w, a);
                       })
                       .child(width_probe(available));
    const bool ring = window.focus_visible() && window.is_focused(focus);
    std::vector<std::size_t> hidden;
    for (std::size_t i = 0; i < tabs.labels.size(); ++i) {
        if (shown[i]) {
            row = std::move(row).child(tab_element(tabs, i, widths[i], ring, c));
        } else {
            hidden.push_back(i);
        }
    }
    // Comes after the loop, so the button follows the last shown tab.
    if (!hidden.empty()) row = std::move(row).child(more_button(tabs, hidden, c));
    return row;
}

}  // namespace ui::components::tabs
