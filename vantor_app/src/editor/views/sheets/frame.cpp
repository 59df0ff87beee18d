/*
 * Opens and closes the editor's dialog sheets and supplies the pieces they are built from:
 * headings, muted text, button rows and radio-style choice lists. show_sheet hands a view to the
 * window's Root as a dialog, and close_sheet takes the top dialog off again. The element helpers
 * keep no state of their own. A caller builds rows with sheet_choice_row, adds its click
 * listeners, then passes the rows to sheet_choice_list, which adds focus and keyboard stepping.
 */
#include "vantor_app/editor/views/sheets/frame.hpp"

#include <algorithm>

#include "platform/kit/components/root.hpp"
#include "platform/ui/window.hpp"
#include "ui/i18n/ui_texts.hpp"
#include "ui/widgets/button.hpp"
#include "ui/widgets/focus_ring.hpp"
#include "ui/widgets/step_selection.hpp"

namespace vantor_app::editor::sheets {

namespace pui = platform::ui;

// Sequence breaks out to the shared return, which also catches a value that names no enumerator,
// so a width comes back on every path. With no default case, a compiler can warn when a new kind
// is left out.
float sheet_width(SheetKind kind) {
    switch (kind) {
        case SheetKind::Export:
            return 640;
        case SheetKind::Queue:
            return 520;
        case SheetKind::Speed:
            return 460;
        case SheetKind::Sequence:
            break;
    }
    return 560;
}

void show_sheet(pui::Window& window, pui::App& app, SheetKind kind, std::string title,
                pui::AnyView view, pui::Fn<void(pui::Window&, pui::App&)> on_ok) {
    platform::kit::DialogOptions options;
    options.width = sheet_width(kind);
    options.title = std::move(title);
    // An empty on_ok leaves the handler that DialogOptions starts with. The wrapper is mutable
    // because it calls the callable it has moved into itself.
    if (on_ok)
        options.on_ok = [on_ok = std::move(on_ok)](pui::Window& w, pui::App& a) mutable {
            on_ok(w, a);
            // The step closed the sheet itself.
            return false;
        };
    // The callback borrows options and view from this call and moves out of them, so it must run
    // at most once and before show_sheet returns.
    platform::kit::Root::update(
        window, app,
        [&](platform::kit::Root& root, pui::Window& w, pui::Context<platform::kit::Root>& cx) {
            root.push_dialog(std::move(options), std::move(view), w, cx);
        });
}

// Closes whichever dialog is on top rather than a particular sheet, so a dialog opened over the
// sheet would be the one to go.
void close_sheet(pui::Window& window, pui::App& app) {
    platform::kit::Root::close_top_dialog(window, app);
}

pui::AnyElement sheet_cancel_button(pui::Window& window, pui::App& app) {
    return ui::components::button::Button("sheet-cancel",
                                          std::string(ui::common_texts(ui::CommonText::cancel)))
        .size(ui::components::button::ButtonSize::Medium)
        .variant(ui::components::button::ButtonVariant::Secondary)
        .on_click([](pui::Window& w, pui::App& a) { close_sheet(w, a); })
        .render(window, app);
}

pui::AnyElement sheet_button_row(std::vector<pui::AnyElement> buttons) {
    pui::Div row = pui::div().flex_row().items_center().justify_end().gap(8).mt(8);
    // child consumes the row and gives back the grown one, hence the reassignment on each pass.
    // The vector's order is the order on screen.
    for (pui::AnyElement& button : buttons) row = std::move(row).child(std::move(button));
    return std::move(row).into_element();
}

pui::Div sheet_body() {
    return pui::div().flex_col().gap(12);
}

std::string sheet_text(ui::AppText key) {
    return std::string(ui::app_texts(key));
}

pui::AnyElement sheet_heading(std::string text) {
    return pui::div()
        .text_size(18)
        .line_height(24)
        .font_weight(600)
        .child(std::move(text))
        .into_element();
}

pui::AnyElement sheet_description(std::string text, const ui::ThemeColours& colours) {
    return pui::div()
        .text_size(13)
        .line_height(18)
        .font_weight(400)
        .text_color(colours.text_muted)
        .child(std::move(text))
        .into_element();
}

pui::AnyElement sheet_group_heading(std::string text, const ui::ThemeColours& colours) {
    return pui::div()
        .text_size(12)
        .line_height(16)
        .font_weight(600)
        .text_color(colours.text_muted)
        .child(std::move(text))
        .into_element();
}

// Builds one radio row without a click listener, which the caller adds. The accessible texts read
// label and description before the visible children move them away, so those calls have to stay
// ahead in the chain.
pui::Div sheet_choice_row(pui::ElementId id, std::string label, float label_width,
                          std::string description, bool chosen, bool usable,
                          const ui::ThemeColours& colours) {
    pui::Div row = pui::div()
                       .id(std::move(id))
                       .role(pui::Role::RadioButton)
                       .accessible_label(label)
                       .accessible_description(description)
                       .checked(chosen)
                       .flex_row()
                       .items_center()
                       .py(6)
                       .px(10)
                       .gap(10)
                       .rounded(6)
                       .child(pui::div()
                                  .w(pui::px(label_width))
                                  .flex_shrink_0()
                                  .text_size(13)
                                  .line_height(18)
                                  .font_weight(600)
                                  .child(std::move(label)))
                       .child(pui::div()
                                  .flex_grow(1)
                                  .flex_shrink(1)
                                  .flex_basis(pui::px(0))
                                  .min_w(pui::px(0))
                                  .text_size(12)
                                  .line_height(16)
                                  .font_weight(400)
                                  .text_color(colours.text_muted)
                                  .child(std::move(description)));
    if (chosen) row = std::move(row).bg(colours.accent_subtle);
    // An unusable row leaves before the hand cursor and hover fill are added but after the chosen
    // tint, so an option that is chosen yet unusable shows both states.
    if (!usable) return std::move(row).opacity(0.5f).accessible_disabled();
    return std::move(row)
        .cursor(pui::Cursor::PointingHand)
        .hover([fill = colours.hover_fill](pui::Style s) {
            s.background = pui::Background{fill, {}};
            return s;
        });
}

// Keyboard steps run over usable, which holds row indices, so rows left out of it are skipped.
// With usable {0, 2, 5} and chosen 2, place is 1; a step to place 2 calls on_choose with
// usable[2], which is row 5, not 2.
pui::AnyElement sheet_choice_list(
    pui::Window& window, const ui::ThemeColours& colours, pui::ElementId id, std::string label,
    std::vector<pui::Div> rows, std::vector<std::size_t> usable, std::optional<std::size_t> chosen,
    pui::Shared<void(std::size_t, pui::Window&, pui::App&)> on_choose) {
    // The chosen row's place among the usable ones; one past them when none is chosen.
    const auto at = std::find(usable.begin(), usable.end(), chosen.value_or(rows.size()));
    // rows.size() is no row's index, so the search for it runs to the end and place equals
    // usable.size(). A chosen row that is missing from usable ends up the same way.
    const std::size_t place = std::size_t(at - usable.begin());
    pui::Div list = pui::div()
                        .id(id)
                        .role(pui::Role::RadioGroup)
                        .accessible_label(std::move(label))
                        .track_focus(window.keyed_focus_handle(id).tab_stop(true))
                        .focus_visible(ui::widgets::focus_ring(colours))
                        .flex_col()
                        .gap(2)
                        .rounded(6)
                        .on_key_down([usable = std::move(usable), place, on_choose](
                                         const pui::KeyDownEvent& e, pui::Window& w, pui::App& a) {
                            // A key pressed with a modifier is left for other handlers.
                            if (e.keystroke.modifiers != pui::Modifiers{}) return;
                            const auto [changed, index] = ui::components::tabs::step_selection(
                                e.keystroke.key, place, usable.size());
                            // Propagation stops only once a step is really taken, so keys that
                            // change nothing still reach the handlers further out.
                            if (!changed || !on_choose) return;
                            w.stop_propagation();
                            (*on_choose)(usable[index], w, a);
                        });
    for (pui::Div& row : rows) list = std::move(list).child(std::move(row));
    return std::move(list).into_element();
}

}  // namespace vantor_app::editor::sheets
