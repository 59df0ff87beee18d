/*
 * Brings the result of an export thread back to the editor and closes the export's books.
 * await_export_job spawns a task that waits on the one-shot receiver and then calls finish_export
 * inside an editor update. finish_export joins the thread, records the end in the queue entry,
 * tells the user and any waiting AI request, and starts the next export.
 */
#include "vantor_app/editor/state/export_end.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "base/log.hpp"
#include "base/utf8.hpp"
#include "platform/ui/async_app.hpp"
#include "platform/ui/task.hpp"
#include "ui/i18n/app_texts.hpp"
#include "ui/i18n/plural.hpp"
#include "vantor_app/ai/export_tool.hpp"
#include "vantor_app/editor/state/export_queue_jobs.hpp"

namespace vantor_app::editor {
namespace {

namespace pui = platform::ui;
using canvas::exporting::ExportOutcome;
using ui::AppText;

pui::Task<> await_outcome(pui::AsyncApp async, EditorWindowGlobal target, std::uint64_t id,
                          pui::OneshotReceiver<ExportOutcome> receiver) {
    // An empty result means that the sender was dropped without sending. It is turned into a
    // failure, so the queue entry still leaves the Running state.
    std::optional<ExportOutcome> received = co_await receiver;
    ExportOutcome outcome =
        received ? std::move(*received)
                 : ExportOutcome{ExportOutcome::Kind::Failed, {}, "the job ended without a result"};
    (void)async.update([&](pui::App& app) {
        (void)EditorContinuation("finish_export", target, [&](EditorCx& cx) {
            finish_export(cx, id, std::move(outcome));
        })(app);
    });
}

// Removes the request as it hands it out, so one export answers its request at most once. Exports
// that no AI request started give nullopt.
std::optional<shell::ai::PendingAiRequest> take_request(Editor& editor, std::uint64_t id) {
    auto& pending = editor.pending_ai_exports;
    const auto found = std::find_if(pending.begin(), pending.end(),
                                    [id](const PendingAiExport& p) { return p.queue_id == id; });
    if (found == pending.end()) return std::nullopt;
    shell::ai::PendingAiRequest request = std::move(found->request);
    pending.erase(found);
    return request;
}

ai::ExportEnd export_end(const ExportOutcome& outcome) {
    switch (outcome.kind) {
        case ExportOutcome::Kind::Done:
            return {ai::ExportEnd::Kind::Finished, outcome.path, {}};
        case ExportOutcome::Kind::Cancelled:
            return {ai::ExportEnd::Kind::Cancelled, {}, {}};
        case ExportOutcome::Kind::Failed:
            break;
    }
    return {ai::ExportEnd::Kind::Failed, {}, outcome.text};
}

}  // namespace

void await_export_job(EditorCx& cx, std::uint64_t id, pui::OneshotReceiver<ExportOutcome> outcome) {
    cx.cx
        .spawn([target = cx.target(), id, outcome = std::move(outcome)](
                   pui::WeakEntity<Editor>, pui::AsyncApp async) mutable {
            return await_outcome(std::move(async), target, id, std::move(outcome));
        })
        .detach();
}

// The entry may be gone from the queue by now; the toast, the AI answer and the start of the next
// export happen all the same.
void finish_export(EditorCx& cx, std::uint64_t id, ExportOutcome outcome) {
    std::optional<shell::ai::PendingAiRequest> request = take_request(cx.editor, id);
    if (ExportQueueEntry* entry = cx.editor.export_queue.find(id)) {
        // The outcome has already arrived, so this waits only for what the thread still does after
        // sending it.
        if (entry->registry_job) cx.editor.job_threads.join(*entry->registry_job);
        switch (outcome.kind) {
            case ExportOutcome::Kind::Done:
                entry->state = ExportJobState::Done;
                // A native path may hold bytes that are not UTF-8, so they are replaced before the
                // path is used as display text.
                entry->text = base::replace_invalid_utf8(outcome.path.native());
                break;
            case ExportOutcome::Kind::Cancelled:
                entry->state = ExportJobState::Cancelled;
                entry->text.clear();
                break;
            case ExportOutcome::Kind::Failed:
                entry->state = ExportJobState::Failed;
                entry->text = outcome.text;
                break;
        }
        // Failed and cancelled exports are set to full progress too; state tells the ends apart.
        entry->progress = 1.0f;
        entry->payload.reset();
    }
    switch (outcome.kind) {
        case ExportOutcome::Kind::Done:
            cx.show_toast(ui::fill_placeholders(
                ui::app_texts(AppText::export_finished),
                {{"name", base::replace_invalid_utf8(outcome.path.filename().native())}}));
            break;
        case ExportOutcome::Kind::Cancelled:
            cx.show_toast(ui::app_texts(AppText::export_cancelled));
            break;
        case ExportOutcome::Kind::Failed:
            base::log_record(spdlog::level::warn, "vantor_app::editor::sheets",
                             "an export failed: " + outcome.text);
            cx.show_toast(ui::fill_placeholders(ui::app_texts(AppText::export_failed),
                                                {{"reason", outcome.text}}));
            break;
    }
    // outcome is read again here, which is why the code above copies its path and text and does
    // not move them.
    if (request) ai::finish_ai_export(*request, export_end(outcome));
    // Must come after the entry has left the Running state, because run_next_export returns early
    // while an entry is running.
    run_next_export(cx);
    cx.notify();
}

}  // namespace vantor_app::editor
