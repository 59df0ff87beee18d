/*
 * Builds the left panel of the editor: a tab strip above the content of the chosen tab. The stored
 * tab is first settled against advanced mode, then used both to mark the strip and to choose the
 * renderer, so those two always agree. The title, transition and history lists are built here,
 * from tables and rules in the panel's model. Clicks change nothing directly; they dispatch
 * vantor_edits actions. The history list builds its rows on demand, after the render call has
 * returned, so its row builder reaches the editor through a weak handle.
 */
#include "vantor_app/editor/views/panels/left_panel.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "document/edit/transitions.hpp"
#include "platform/kit/assets.hpp"
#include "platform/ui/div.hpp"
#include "platform/ui/list.hpp"
#include "shell/preferences.hpp"
#include "ui/theme/advanced_mode.hpp"
#include "ui/theme/colours.hpp"
#include "ui/theme/tip.hpp"
#include "ui/theme/type_style.hpp"
#include "ui/widgets/focus_ring.hpp"
#include "ui/widgets/panel_tabs.hpp"
#include "vantor_app/editor/state/card_drags.hpp"
#include "vantor_app/editor/state/panel_actions.hpp"
#include "vantor_app/editor/state/panel_colour.hpp"
#include "vantor_app/editor/state/title_templates.hpp"
#include "vantor_app/editor/views/panels/drag_label.hpp"
#include "vantor_app/editor/views/panels/effects_browser.hpp"
#include "vantor_app/editor/views/panels/left_panel_model.hpp"
#include "vantor_app/editor/views/panels/media_panel.hpp"
#include "vantor_app/editor/views/panels/pointer_row.hpp"
#include "vantor_app/editor/views/panels/repeat_click.hpp"

namespace vantor_app::editor::panels {

namespace pui = platform::ui;
using ui::AppText;

namespace {

// Handed to the tab's history list state when that state is first made; later resets pass only a
// new row count.
constexpr float history_overdraw = 120;

// Gives an owned copy, since the labels, tips and drag payloads here are all built as std::string.
std::string text(AppText key) {
    return std::string(ui::app_texts(key));
}

// Fills the tip from the item's table entry. The third slot stays empty, and the last carries the
// conventional name, such as "Color Matte" for the "matte" item.
ui::components::tooltip::Tip item_tip(const PanelItem& item) {
    return {text(item.name), text(item.description), std::nullopt,
            std::string(item.conventional_name)};
}

// A full-width row with the hover background that dispatches `action` on a click, a button
// named `label` for screen readers.
template <class A>
pui::Div clickable_row(EditorCx& cx, pui::ElementId id, std::string label, A action) {
    const ui::ThemeColours& c = ui::theme_colours(cx.app());
    // The row is returned as a Div so that callers can go on adding children or override a
    // setting, as the history rows do with their height. The handler keeps the action and returns
    // a copy on each click, so the row can be clicked repeatedly.
    return pointer_row(pui::div()
                           .id(std::move(id))
                           .role(pui::Role::Button)
                           .accessible_label(std::move(label))
                           .flex_row()
                           .items_center()
                           .gap(8)
                           .px(8)
                           .h(pui::px(36)),
                       c)
        .on_click(dispatching<pui::ClickEvent>(
            [action = std::move(action)](const pui::ClickEvent&) { return action; }));
}

// A card for one title style: a small sample drawn from the layer that title_layer_for_style
// gives, with the style's name below. A click dispatches AddTitle with the style id; a drag
// carries the same id with the name as its label.
pui::AnyElement title_card(EditorCx& cx, std::size_t row, const PanelItem& style) {
    const ui::ThemeColours& c = ui::theme_colours(cx.app());
    const document::TitleSpec layer = title_layer_for_style(style.id);
    // This style's sample sits at the bottom left of the preview; the other styles are centred.
    const bool lower_third = style.id == "lower_third";
    std::string sample = layer.text;
    // The preview has room for one line, so line breaks in the sample become spaces. What is still
    // too wide ends in an ellipsis.
    std::ranges::replace(sample, '\n', ' ');
    pui::Div preview = pui::div()
                           .w_full()
                           .h(pui::px(52))
                           .rounded(6)
                           .overflow_hidden()
                           .bg(pui::rgb(0x15171c))
                           .flex_row()
                           .px(8)
                           .py(6);
    // The builder calls consume the Div they are called on, so each step moves it out and assigns
    // the result back. Only one branch runs, so the preview is moved once.
    preview = lower_third ? std::move(preview).items_end().justify_start()
                          : std::move(preview).items_center().justify_center();
    // The zero minimum width lets the label shrink below the width of its text inside the flex
    // row; without it the text would run past the edge instead of being shortened.
    pui::Div label = pui::div()
                         .min_w(pui::px(0))
                         .whitespace_nowrap()
                         .overflow_hidden()
                         .text_ellipsis()
                         .text_size(style.id == "headline" ? 15 : 12)
                         .font_weight(layer.bold ? 700 : 400)
                         .text_color(panel_colour(layer.color))
                         .child(sample);
    // Only a boxed layer gets a background behind its text, in the box colour of the layer itself.
    if (layer.boxed) label = std::move(label).bg(panel_colour(layer.box_color)).px(6).rounded(4);
    // The click handler and the drag payload outlive this call, so they hold their own copy of the
    // id.
    const std::string id(style.id);
    return pointer_row(
               pui::div().id(pui::ElementId("template", std::int64_t(row))).flex_col().gap(6).p(6),
               c, 8)
        .tooltip(ui::components::tooltip::tip(item_tip(style)))
        .on_click([id](const pui::ClickEvent& click, pui::Window& window, pui::App&) {
            // The later clicks of a double click add nothing more.
            if (!is_repeat_click(click)) window.dispatch_action(vantor_edits::AddTitle(id));
        })
        .on_drag(TitleDrag{text(style.name), id},
                 pui::Fn<pui::AnyView(const TitleDrag&, pui::Window&, pui::App&)>(
                     new_drag_label_view<TitleDrag>))
        .child(std::move(preview).child(std::move(label)))
        .child(ui::apply_type_style(pui::div(), ui::BODY).child(text(style.name)))
        .into_element();
}

}  // namespace

// Lists the title styles first and the generated clips after them. The two groups use different id
// prefixes, so equal indexes in both cannot clash.
pui::AnyElement render_title_list(EditorCx& cx) {
    pui::Div list = pui::div().flex_col().gap(4);
    const auto styles = title_styles();
    for (std::size_t i = 0; i < styles.size(); ++i)
        list = std::move(list).child(title_card(cx, i, styles[i]));
    const auto generated = generated_clips();
    // Paired by index with generated_clips(): "matte" gets "square" and "adjustment" gets
    // "layers". The loop reads icons[i] without a check, so a clip added to that table needs an
    // icon here as well.
    const char* icons[] = {"square", "layers"};
    for (std::size_t i = 0; i < generated.size(); ++i) {
        const std::string kind(generated[i].id);
        list = std::move(list).child(
            clickable_row(cx, pui::ElementId("generated", std::int64_t(i)), text(generated[i].name),
                          vantor_edits::AddGeneratedClip(kind))
                .tooltip(ui::components::tooltip::tip(item_tip(generated[i])))
                .child(platform::kit::icon(icons[i], 16))
                .child(ui::apply_type_style(pui::div(), ui::BODY).child(text(generated[i].name))));
    }
    return std::move(list).into_element();
}

// One row for each catalogue entry; a click dispatches AddTransition with that entry's type. The
// row that matches the user's preference also carries a badge.
pui::AnyElement render_transition_list(EditorCx& cx) {
    const ui::ThemeColours& c = ui::theme_colours(cx.app());
    // An index into the table in is_default_transition, not a transition type.
    const std::uint8_t preference = shell::Preferences::global_or_default(cx.app()).transition;
    pui::Div list = pui::div().flex_col().gap(2);
    const auto catalogue = document::edit::transition_catalogue();
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        const auto& entry = catalogue[i];
        // Only the type is chosen here; the second member is value-initialised.
        const document::TransitionKind kind{entry.type, {}};
        // The name takes all the free width, which pushes the badge, when there is one, to the
        // right end of the row.
        pui::Div row =
            clickable_row(cx, pui::ElementId("transition-item", std::int64_t(i)), text(entry.name),
                          vantor_edits::AddTransition(kind))
                .tooltip(ui::components::tooltip::tip({text(entry.name), text(entry.description),
                                                       std::nullopt,
                                                       std::string(entry.conventional_name)}))
                .child(platform::kit::icon("blend", 16))
                .child(ui::apply_type_style(pui::div(), ui::BODY)
                           .flex_1()
                           .min_w(pui::px(0))
                           .child(text(entry.name)));
        // With a preference of 1 the DipToBlack row gets the badge. A preference of 5 or more
        // matches no type, so no row shows it.
        if (is_default_transition(entry.type, preference))
            row = std::move(row).child(ui::apply_type_style(pui::div(), ui::CAPTION)
                                           .px(6)
                                           .rounded(4)
                                           .bg(c.accent_subtle)
                                           .text_color(c.accent_text)
                                           .child(text(AppText::transition_default_badge)));
        list = std::move(list).child(std::move(row));
    }
    return std::move(list).into_element();
}

namespace {

// Step i of the tab's history as its row, 2 px from the next: a tab stop that Enter or Space
// picks.
pui::AnyElement history_step_row(EditorCx& cx, const OpenDocument& tab, std::size_t i) {
    // Rows are built after the list was sized, so the index is checked against the history as it
    // is now. The check also keeps history_row away from an empty history, where its size() - 1
    // would wrap around.
    if (i >= tab.edits.history.steps().size()) return pui::div();
    const ui::ThemeColours& c = ui::theme_colours(cx.app());
    // With five steps and the current one at index 2, row 2 is highlighted and rows 3 and 4 are
    // drawn in muted text.
    const HistoryRow step = history_row(tab.edits.history, i);
    const pui::ElementId id("history", std::int64_t(i));
    // The focus handle has a key of its own, derived from the same index as the row id, so a
    // rebuilt row asks for the same handle.
    const pui::ElementId focus("history-focus", std::int64_t(i));
    // The step in effect is the selected one.
    pui::Div row =
        clickable_row(cx, id, std::string(step.label),
                      vantor_edits::PickHistoryStep(i))
            .track_focus(cx.window.keyed_focus_handle(focus).tab_stop(true))
            .focus_visible(ui::widgets::focus_ring(c))
            .selected(step.highlighted)
            .h(pui::px(30))
            .text_color(step.muted ? c.text_muted : c.text)
            .child(ui::apply_type_style(pui::div(), ui::BODY)
                       .whitespace_nowrap()
                       .overflow_hidden()
                       .text_ellipsis()
                       .child(std::string(step.label)));
    // A lasting fill for the step in effect, besides the selected state set above.
    if (step.highlighted) row = std::move(row).bg(c.accent_subtle);
    // Room around the row for its focus ring inside the list's box.
    return pui::div().px(4).py(1).child(std::move(row)).into_element();
}

}  // namespace

// Gives an empty element when no document is active. The list state lives on the document's tab,
// so it carries over from one render to the next and each document has its own.
pui::AnyElement render_history_list(EditorCx& cx) {
    OpenDocument* tab = cx.editor.active_document();
    if (!tab) return pui::div();
    const std::size_t steps = tab->edits.history.steps().size();
    if (!tab->history_list) tab->history_list.emplace(steps, history_overdraw);
    // Reset only when the number of steps has changed, so that an ordinary render leaves the list
    // state alone.
    if (tab->history_list->count() != steps) tab->history_list->reset(steps);
    // The row builder is kept by the list and runs later, so it must not hold the editor itself.
    const pui::WeakEntity<Editor> weak = cx.cx.weak_entity();
    return pui::div()
        .size_full()
        .flex_col()
        .child(pui::list(*tab->history_list,
                         [weak](std::size_t i, pui::Window& window, pui::App& app) {
                             // Stays an empty element if the editor is gone or no document is
                             // active by the time the row is built.
                             pui::AnyElement row = pui::div();
                             (void)weak.update(app, [&](Editor& record, pui::Context<Editor>& ecx) {
                                 // The context of the outer call is no longer valid here, so the
                                 // row gets one made from the arguments of this call.
                                 EditorCx rcx(record, window, ecx);
                                 // Looks the document up afresh instead of capturing the tab
                                 // pointer, which might not outlast the render.
                                 if (const OpenDocument* shown = record.active_document())
                                     row = history_step_row(rcx, *shown, i);
                             });
                             return row;
                         })
                   .id("history-list")
                   .accessible_label(text(AppText::panel_history))
                   .flex_1()
                   .min_h(pui::px(0))
                   .into_element())
        .into_element();
}

pui::AnyElement render_left_panel(EditorCx& cx) {
    const bool advanced = ui::advanced_mode_enabled(cx.app());
    // Stored back before anything below reads it. When advanced mode is turned off while
    // transitions or history is open, the panel moves to media here.
    cx.editor.left_panel_tab = settle_left_tab(cx.editor.left_panel_tab, advanced);
    const std::vector<LeftTab> entries = left_tab_entries(advanced);
    ui::components::tabs::PanelTabs tabs{{}, {}, pui::ElementId("left-tabs"), 0, {}};
    for (const LeftTab& entry : entries) {
        // Labels and long names are matched by index, so both are filled in the same pass.
        tabs.labels.push_back(text(entry.label));
        tabs.long_names.emplace_back(text(entry.help));
    }
    // The strip works with positions among the visible entries, while the editor stores a tab id.
    // The selection handler below sends the position, too.
    tabs.selected = left_tab_position(entries, cx.editor.left_panel_tab);
    tabs.on_select = pui::make_shared_fn<void(std::size_t, pui::Window&, pui::App&)>(
        dispatching<std::size_t>(
            [](std::size_t position) { return vantor_edits::PickLeftTab(position); }));

    // What remains if the stored value matches none of the cases.
    pui::AnyElement content = pui::div();
    switch (cx.editor.left_panel_tab) {
        case left_tab_media:
            content = render_media_panel(cx);
            break;
        case left_tab_titles:
            content = render_title_list(cx);
            break;
        case left_tab_effects:
            content = render_effects_browser(cx);
            break;
        case left_tab_transitions:
            content = render_transition_list(cx);
            break;
        case left_tab_history:
            content = render_history_list(cx);
            break;
        default:
            break;
    }
    // The zero minimum height lets this area be shorter than its content, which is what makes it
    // scroll instead of stretching the column.
    pui::Div scroll = pui::div().id("left-scroll").flex_1().min_h(pui::px(0)).overflow_y_scroll();
    // The media panel and the browser lay out their own padding.
    if (cx.editor.left_panel_tab != left_tab_media && cx.editor.left_panel_tab != left_tab_effects)
        scroll = std::move(scroll).p(8);
    return pui::div()
        .id("left-panel")
        .size_full()
        .flex_col()
        .child(std::move(tabs).render(cx.window, cx.app()))
        .child(std::move(scroll).child(std::move(content)))
        .into_element();
}

}  // namespace vantor_app::editor::panels
