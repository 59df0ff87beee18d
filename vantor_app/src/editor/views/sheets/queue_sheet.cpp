/*
 * Shows the export queue as a live list with a cancel button on unfinished jobs. The sheet holds a
 * weak handle to the editor and keeps no copy of the queue: each render reads the entries afresh,
 * and an observation on the editor asks for a new render when the editor notifies. Cancelling goes
 * back to the editor through a listener, so the row changes when the queue does.
 */
#include "vantor_app/editor/views/sheets/queue_sheet.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/ui/window.hpp"
#include "ui/i18n/app_texts.hpp"
#include "ui/i18n/ui_texts.hpp"
#include "ui/widgets/button.hpp"
#include "ui/widgets/icon_button.hpp"
#include "vantor_app/editor/state/export_queue_jobs.hpp"
#include "vantor_app/editor/state/listeners.hpp"
#include "vantor_app/editor/views/sheets/frame.hpp"

namespace vantor_app::editor::sheets {

namespace {

namespace pui = platform::ui;
namespace button = ui::components::button;
using ui::AppText;

// Element ids come from the job's id rather than its place in the list, so a row keeps its
// identity when jobs before it come or go.
pui::AnyElement job_row(const ExportQueueEntry& entry, const pui::WeakEntity<Editor>& editor,
                        const ui::ThemeColours& colours, pui::Window& window, pui::App& app) {
    pui::Div row =
        pui::div()
            .id(pui::ElementId("queue-job", std::int64_t(entry.id)))
            .flex_row()
            .items_center()
            .gap(10)
            // As tall as the cancel button, so that rows with and without one line up evenly.
            .min_h(pui::px(28))
            .child(pui::div()
                       .id(pui::ElementId("queue-name", std::int64_t(entry.id)))
                       .flex_grow(1)
                       .flex_shrink(1)
                       .flex_basis(pui::px(0))
                       .min_w(pui::px(0))
                       .text_size(13)
                       .line_height(18)
                       .font_weight(400)
                       .truncate()
                       .child(entry.name))
            .child(pui::div()
                       .id(pui::ElementId("queue-status", std::int64_t(entry.id)))
                       .flex_shrink_0()
                       .text_size(12)
                       .line_height(16)
                       .font_weight(400)
                       .text_color(entry.state == ExportJobState::Failed ? colours.danger
                                                                          : colours.text_muted)
                       .child(queue_status_text(entry)));
    // Done, failed and cancelled jobs have nothing left to stop and get no button. The listener
    // copies the id instead of holding the entry, which may be gone from the queue by the time of
    // the click.
    if (entry.state == ExportJobState::Waiting || entry.state == ExportJobState::Running)
        row = std::move(row).child(
            ui::widgets::IconButton(pui::ElementId("queue-cancel", std::int64_t(entry.id)), "x")
                .tooltip(sheet_text(AppText::queue_cancel_item))
                .on_click(editor_listener<pui::ClickEvent>(
                    editor, nullptr,
                    [id = entry.id](EditorCx& cx, const pui::ClickEvent&) {
                        on_export_job_cancel(cx, id);
                    }))
                .render(window, app));
    return std::move(row).into_element();
}

}  // namespace

std::string queue_status_text(const ExportQueueEntry& entry) {
    switch (entry.state) {
        case ExportJobState::Waiting:
            return sheet_text(AppText::queue_waiting);
        case ExportJobState::Running:
            // Progress is a fraction, held to 0..1 before scaling so the text stays between 0% and
            // 100%. For example 0.376 gives 37.6, which rounds to 38%, and 1.2 shows as 100%.
            return std::to_string(std::lround(std::clamp(double(entry.progress), 0.0, 1.0) * 100)) +
                   "%";
        case ExportJobState::Done:
            return sheet_text(AppText::queue_done);
        case ExportJobState::Failed:
            // A failed job shows the text stored in its entry, where the other finished states use
            // a fixed app text.
            return entry.text;
        case ExportJobState::Cancelled:
            break;
    }
    // Reached for Cancelled, and for a value that names no state.
    return sheet_text(AppText::queue_cancelled);
}

pui::AnyElement QueueSheet::render(pui::Window& window, pui::Context<QueueSheet>& cx) {
    pui::App& app = cx;
    const auto shown = editor.upgrade();
    // The editor can go away while the sheet is still up; an empty column is drawn then.
    if (!shown) return pui::div().flex_col().into_element();
    const ui::ThemeColours& colours = ui::theme_colours(app);
    const ExportQueue& queue = app.read(*shown).export_queue;
    pui::Div body = sheet_body().id("queue-sheet").child(sheet_heading(sheet_text(AppText::export_queue)));
    if (queue.entries.empty()) {
        body = std::move(body).child(sheet_description(sheet_text(AppText::export_queue_empty), colours));
    } else {
        pui::Div list = pui::div().flex_col().gap(6);
        for (const ExportQueueEntry& entry : queue.entries)
            list = std::move(list).child(job_row(entry, editor, colours, window, app));
        body = std::move(body).child(std::move(list));
    }
    std::vector<pui::AnyElement> buttons;
    buttons.push_back(
        button::Button("sheet-close", std::string(ui::common_texts(ui::CommonText::close)))
            .size(button::ButtonSize::Medium)
            .variant(button::ButtonVariant::Secondary)
            .on_click([](pui::Window& w, pui::App& a) { close_sheet(w, a); })
            .render(window, app));
    return std::move(body).child(sheet_button_row(std::move(buttons))).into_element();
}

// Does nothing when the editor is already gone. The strong handle in watched keeps the editor
// alive through the setup, and observe uses that handle because editor has been moved into the
// view by then; members in a braced list are initialised in order.
void open_queue_sheet_view(pui::Window& window, pui::App& app, pui::WeakEntity<Editor> editor) {
    const auto watched = editor.upgrade();
    if (!watched) return;
    auto view = app.new_entity<QueueSheet>([&](pui::Context<QueueSheet>& cx) {
        // The observation is stored in the view, tying it to the sheet's lifetime. Without it the
        // percentages would stand still until something else caused a render.
        return QueueSheet{std::move(editor),
                          cx.observe(*watched, [](QueueSheet&, pui::Entity<Editor>,
                                                  pui::Context<QueueSheet>& sheet) {
                              sheet.notify();
                          })};
    });
    // There is nothing to confirm here, so OK just closes the sheet.
    show_sheet(window, app, SheetKind::Queue, sheet_text(AppText::export_queue), pui::AnyView(view),
               [](pui::Window& w, pui::App& a) { close_sheet(w, a); });
}

}  // namespace vantor_app::editor::sheets
