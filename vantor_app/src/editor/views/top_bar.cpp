/*
 * Assembles the editor's title bar: undo, redo and document title at the front, the workspace
 * switch in the middle, and status and command items at the end. The parts that concern a document
 * are left out when none is open. Most trailing items pair a visible element with a menu entry
 * that does the same job, so the command has a second way in. The label functions below derive
 * their texts purely from the document's history, path and times, and the bar is rebuilt from that
 * state on each render.
 */
#include "vantor_app/editor/views/top_bar.hpp"

#include <cmath>
#include <optional>
#include <utility>

#include "document/history/history.hpp"
#include "platform/ui/div.hpp"
#include "platform/ui/window.hpp"
#include "shell/ai/chip.hpp"
#include "shell/preference_updates.hpp"
#include "shell/settings/shell_texts.hpp"
#include "ui/chrome/doc_title.hpp"
#include "ui/i18n/app_texts.hpp"
#include "ui/i18n/decimal_text.hpp"
#include "ui/i18n/plural.hpp"
#include "ui/theme/advanced_mode.hpp"
#include "ui/theme/colours.hpp"
#include "ui/theme/tip.hpp"
#include "ui/widgets/button.hpp"
#include "ui/widgets/icon_button.hpp"
#include "ui/widgets/segmented.hpp"
#include "ui/widgets/tour.hpp"
#include "vantor_app/editor/state/actions.hpp"
#include "vantor_app/editor/views/view_controls.hpp"

namespace vantor_app::editor {

namespace {

namespace pui = platform::ui;
using ui::AppText;
using ui::components::menu::MenuItem;
using ui::components::tooltip::Tip;

std::string text(AppText key) {
    return std::string(ui::app_texts(key));
}

std::string shell_text(shell::ShellText key) {
    return std::string(shell::shell_texts(key));
}

// An empty description or key simply leaves that part out of the tip, which is how undo and redo
// get by with a title and a shortcut.
Tip tip(std::string title, std::optional<AppText> description, std::optional<std::string> key) {
    return Tip{.title = std::move(title),
               .description = description ? std::optional(text(*description)) : std::nullopt,
               .shortcut = std::move(key),
               .also_called = std::nullopt};
}

// Dispatches the action from a listener.
ui::components::menu::MenuHandler dispatcher(ActionMaker action) {
    // The result is a shared function, so one handler can serve both an element and its menu
    // entry, as the export progress does. The action is created at the time of the call, not when
    // the bar is drawn.
    return pui::make_shared_fn<void(pui::Window&, pui::App&)>(
        [action](pui::Window& window, pui::App&) { window.dispatch_action(*action()); });
}

// Runs f(EditorCx&) on the editor from a listener; nothing once it is gone.
template <class F>
auto on_editor(pui::WeakEntity<Editor> editor, F f) {
    // The closure owns the weak handle and f, and may run any number of times. Each run makes a
    // new EditorCx from the window it is called with. The closure is not mutable, so f has to be
    // callable as a const object.
    return [editor = std::move(editor), f = std::move(f)](pui::Window& window, pui::App& app) {
        (void)editor.update(app, [&](Editor& e, pui::Context<Editor>& ecx) {
            EditorCx cx(e, window, ecx);
            f(cx);
        });
    };
}

// Unlike the buttons with a click handler, this one is given the action itself, created once per
// render.
pui::AnyElement icon_button(EditorCx& cx, const char* id, const char* icon, Tip tip,
                            ActionMaker action, bool disabled) {
    return ui::widgets::IconButton(id, icon)
        .tip(std::move(tip))
        .action(action())
        .disabled(disabled)
        .render(cx.window, cx.app());
}

// Builds the front group in display order. Undo and redo are always present and merely disabled
// when they have nothing to do, so the title and the buttons do not shift as the history changes.
std::vector<pui::AnyElement> leading(EditorCx& cx, const OpenDocument& tab,
                                     const ui::ThemeColours& colours) {
    const document::history::History& history = tab.edits.history;
    std::vector<pui::AnyElement> out;
    out.push_back(icon_button(cx, "home", "house",
                              tip(text(AppText::home), AppText::home_tip, "secondary-shift-h"),
                              make_action<vantor::ShowStart>, false));
    out.push_back(ui::chrome::DocTitle{.name = tab.name,
                                       .status = save_state_text(tab),
                                       .colour = ui::chrome::editor_title_colour,
                                       .icon = ui::chrome::editor_title_icon}
                      .render(cx.window, cx.app()));
    out.push_back(
        pui::div().w(pui::px(1)).h(pui::px(18)).ml(6).mr(6).bg(colours.border).into_element());
    // Step 0 is the state the history starts from, with nothing before it to return to.
    out.push_back(icon_button(cx, "undo", "undo-2", tip(undo_label(tab), {}, "secondary-z"),
                              make_action<vantor::Undo>, history.current() == 0));
    // Redo needs a step after the current one. With three steps, position 1 gives 2 >= 3, so redo
    // is enabled; position 2 gives 3 >= 3 and disables it. Adding one on the left also avoids
    // subtracting from an unsigned size.
    out.push_back(icon_button(cx, "redo", "redo-2", tip(redo_label(tab), {}, "secondary-shift-z"),
                              make_action<vantor::Redo>,
                              history.current() + 1 >= history.steps().size()));
    return out;
}

// The segments must stand in the numeric order of the workspace enumeration: its value is cast
// straight to the selected position, and a click hands the position back to on_workspace_pick.
pui::AnyElement workspace_switch(EditorCx& cx) {
    using ui::components::segmented::Segment;
    const auto segment = [](AppText label, AppText description, const char* key) {
        return Segment{.label = text(label),
                       .tooltip = tip(text(label), description, std::string(key)),
                       .icon = std::nullopt};
    };
    return pui::div()
        .min_w(pui::px(0))
        .child(ui::components::segmented::SegmentedControl("workspace")
                   .name(text(AppText::workspace_group))
                   .segment(
                       segment(AppText::workspace_edit, AppText::workspace_edit_tip, "secondary-1"))
                   .segment(segment(AppText::workspace_colour, AppText::workspace_colour_tip,
                                    "secondary-2"))
                   .segment(segment(AppText::workspace_sound, AppText::workspace_sound_tip,
                                    "secondary-3"))
                   .segment(segment(AppText::workspace_captions, AppText::workspace_captions_tip,
                                    "secondary-4"))
                   .selected(std::size_t(cx.editor.workspace))
                   .on_change([editor = cx.cx.weak_entity()](std::size_t index, pui::Window& window,
                                                             pui::App& app) {
                       // The closure from on_editor is built and called at once, since the index
                       // is known only when the click arrives.
                       on_editor(editor, [index](EditorCx& ecx) { on_workspace_pick(ecx, index); })(
                           window, app);
                   })
                   .render(cx.window, cx.app()))
        .into_element();
}

// The chip, wrapped so that a press on it never arms a window move.
std::optional<ui::chrome::TrailingItem> ai_chip(EditorCx& cx) {
    auto chip = shell::ai::ai_connect_chip(cx.app());
    // With no chip to show, the whole item is left out, not just its content.
    if (!chip) return std::nullopt;
    // The wrapper may shrink down to zero width, so a long chip gives way when the bar is narrow.
    // This item has no menu entry.
    return ui::chrome::TrailingItem{
        .element = pui::div()
                       .flex_shrink(1)
                       .min_w(pui::px(0))
                       .on_mouse_down(pui::MouseButton::left(),
                                      [](const pui::MouseDownEvent&, pui::Window& window,
                                         pui::App&) { window.prevent_default(); })
                       .child(std::move(*chip))
                       .into_element(),
        .entry = std::nullopt};
}

// Offers the two modes as segments, where position 0 is simple and position 1 is advanced, and as
// a menu entry. Both routes write the same preference.
ui::chrome::TrailingItem mode_switch(EditorCx& cx) {
    const bool advanced = ui::advanced_mode_enabled(cx.app());
    const std::string simple = shell_text(shell::ShellText::simple);
    const std::string advanced_name = shell_text(shell::ShellText::advanced);
    // Both segments share one tip, whose title names the two modes together.
    const Tip both = tip(simple + " / " + advanced_name, AppText::interface_mode_tip, std::nullopt);
    using ui::components::segmented::Segment;
    auto control =
        ui::components::segmented::SegmentedControl("mode-switch")
            .name(text(AppText::interface_mode))
            .segment(Segment{.label = simple, .tooltip = both, .icon = std::nullopt})
            .segment(Segment{.label = advanced_name, .tooltip = both, .icon = std::nullopt})
            .selected(advanced ? 1 : 0)
            .on_change([](std::size_t index, pui::Window&, pui::App& app) {
                shell::set_advanced_preference(index == 1, app);
            })
            .render(cx.window, cx.app());
    return {.element = std::move(control),
            .entry = MenuItem{.id = "mode-switch-menu",
                              .label = advanced ? simple : advanced_name,
                              .shortcut = std::nullopt,
                              .handler = pui::make_shared_fn<void(pui::Window&, pui::App&)>(
                                  [advanced](pui::Window&, pui::App& app) {
                                      shell::set_advanced_preference(!advanced, app);
                                  }),
                              .icon = std::string("sliders-horizontal")}};
}

// Button and menu entry run the same toggle on the editor, so either can open the panel and either
// can close it.
ui::chrome::TrailingItem help_item(EditorCx& cx) {
    const auto toggle = [](EditorCx& ecx) { toggle_help_panel(ecx); };
    auto button = ui::widgets::IconButton("help", "circle-question-mark")
                      .tip(tip(text(AppText::help), AppText::help_tip, "f1"))
                      .selected(cx.editor.help_shown)
                      .on_click([step = on_editor(cx.cx.weak_entity(), toggle)](
                                    const pui::ClickEvent&, pui::Window& window, pui::App& app) {
                          step(window, app);
                      })
                      .render(cx.window, cx.app());
    return {.element = std::move(button),
            .entry = MenuItem{.id = "help-menu",
                              .label = text(AppText::help),
                              .shortcut = std::nullopt,
                              .handler = pui::make_shared_fn<void(pui::Window&, pui::App&)>(
                                  on_editor(cx.cx.weak_entity(), toggle)),
                              .icon = std::string("circle-question-mark")}};
}

// The first running export's progress; a click opens the queue.
std::optional<ui::chrome::TrailingItem> export_progress_item(EditorCx& cx,
                                                             const ui::ThemeColours& colours) {
    // Null while nothing is being exported, in which case the item disappears from the bar.
    const ExportQueueEntry* running = cx.editor.export_queue.running();
    if (!running) return std::nullopt;
    // One text serves as the visible label, the accessible name and the menu label. The handlers
    // hold no pointer to the queue entry, so they do not depend on the export still running when
    // they are called.
    const std::string label = export_progress_text(running->progress);
    // Shared by the click and the menu entry, so both dispatch the same action.
    const ui::components::menu::MenuHandler show_queue = dispatcher(make_action<vantor::ShowQueue>);
    auto element = pui::div()
                       .id("export-progress")
                       .role(pui::Role::Button)
                       .accessible_label(label)
                       .flex_row()
                       .items_center()
                       .h(pui::px(24))
                       .px(10)
                       .rounded(6)
                       .text_size(12)
                       .text_color(colours.text_muted)
                       .cursor(pui::Cursor::PointingHand)
                       .hover([hover = colours.hover_fill](pui::Style s) {
                           // Only the fill is replaced; the rest of the style passes through as it
                           // came in.
                           s.background.solid = hover;
                           return s;
                       })
                       .on_click([show_queue](const pui::ClickEvent&, pui::Window& window,
                                              pui::App& app) { (*show_queue)(window, app); })
                       .child(label);
    return ui::chrome::TrailingItem{.element = std::move(element).into_element(),
                                    .entry = MenuItem{.id = "export-progress-menu",
                                                      .label = label,
                                                      .shortcut = std::nullopt,
                                                      .handler = show_queue,
                                                      .icon = std::nullopt}};
}

// The element is wrapped in a relative box so that the tour anchor sits on the button. The click
// and the menu entry each get their own handler for the same action.
ui::chrome::TrailingItem export_item(EditorCx& cx) {
    auto button =
        ui::components::button::Button("export", text(AppText::export_button))
            .icon("download")
            .tooltip(tip(text(AppText::export_button), AppText::export_tip, "secondary-shift-e"))
            .on_click(dispatcher(make_action<vantor::Export>))
            .render(cx.window, cx.app());
    return {.element = pui::div()
                           .relative_position()
                           .child(std::move(button))
                           .child(ui::components::tour::tour_anchor("export"))
                           .into_element(),
            .entry = MenuItem{.id = "export-menu",
                              .label = text(AppText::export_button),
                              .shortcut = std::string("secondary-shift-e"),
                              .handler = dispatcher(make_action<vantor::Export>),
                              .icon = std::string("download")}};
}

}  // namespace

// Picks the first state that applies, so the order of the checks matters: running imports hide
// everything else, then comes the saved state, and only then the question of whether the edits are
// kept.
std::string save_state_text(const OpenDocument& tab) {
    if (tab.pending_imports != 0) return text(AppText::status_importing);
    const document::history::History& history = tab.edits.history;
    // Compares positions in the history, not a changed flag. After saving at step 3 and editing to
    // step 4, an undo back to step 3 reads as saved again. A document at its saved step but
    // without a path has never been given a file, hence the other text.
    if (history.saved_step() == history.current())
        return text(tab.path ? AppText::status_saved : AppText::status_not_saved_yet);
    const auto kept = tab.last_kept();
    const auto changed = tab.last_change();
    // The edits count as kept when the last keep is not older than the last change; equal times
    // are enough, and so is a keep with no recorded change. Kept at 10 and changed at 12 gives the
    // plain edited text; with no keep at all the answer is the same.
    const bool kept_safe = kept && (!changed || *kept >= *changed);
    return text(kept_safe ? AppText::status_edited_kept_safe : AppText::status_edited);
}

// Names the step that undo would take back, which is the one at the current position. With steps
// 0, 1 and 2 and the position at 1, undo names step 1 and redo names step 2. At position 0 the
// plain word is used, matching the disabled button.
std::string undo_label(const OpenDocument& tab) {
    const document::history::History& history = tab.edits.history;
    if (history.current() == 0) return text(AppText::undo);
    const std::string step(document::history::label_text(history.steps()[history.current()].label));
    return ui::fill_placeholders(ui::app_texts(AppText::undo_step), {{"step", step}});
}

std::string redo_label(const OpenDocument& tab) {
    const document::history::History& history = tab.edits.history;
    // The same test that disables the button, and it also guards the access to the next step
    // below, which would otherwise run past the end of the list.
    if (history.current() + 1 >= history.steps().size()) return text(AppText::redo);
    const std::string step(
        document::history::label_text(history.steps()[history.current() + 1].label));
    return ui::fill_placeholders(ui::app_texts(AppText::redo_step), {{"step", step}});
}

// The fraction is clamped before rounding, so the text stays within 0 and 100: 0.456 becomes 46,
// and 1.2 becomes 100. Rounding to the nearest whole number means that 0.996 already reads as 100
// while the export is still running. The number is formatted for the interface language.
std::string export_progress_text(double fraction) {
    const double percent = double(std::lround(std::clamp(fraction, 0.0, 1.0) * 100));
    return ui::fill_placeholders(ui::app_texts(AppText::exporting_percent),
                                 {{"n", ui::decimal_text(percent, 0, ui::ui_language())}});
}

// Works with or without an open document: the chip, export progress, mode switch and help item do
// not need one, while the front group, the workspace switch and the export button do.
ui::chrome::TitleBar render_top_bar(EditorCx& cx) {
    ui::chrome::TitleBar bar;
    bar.transparent = true;
    bar.menu_strip = ui::chrome::MenuStrip{.compact = true};
    const ui::ThemeColours& colours = ui::theme_colours(cx.app());
    const OpenDocument* tab = cx.editor.active_document();
    if (tab) {
        bar.leading = leading(cx, *tab, colours);
        bar.center = workspace_switch(cx);
    }
    // Trailing items appear in the order they are added. The optional ones are tested first and
    // then moved out of their optionals.
    if (auto chip = ai_chip(cx)) bar.trailing.push_back(std::move(*chip));
    if (auto progress = export_progress_item(cx, colours))
        bar.trailing.push_back(std::move(*progress));
    bar.trailing.push_back(mode_switch(cx));
    bar.trailing.push_back(help_item(cx));
    if (tab) bar.trailing.push_back(export_item(cx));
    return bar;
}

}  // namespace vantor_app::editor
