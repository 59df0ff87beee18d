/*
 * Queues exports and runs them one at a time, each on its own thread. queue_export stores a
 * snapshot of the project in a Waiting entry, and run_next_export turns the first such entry into
 * a request for the export thread. It is called after each queuing and again from finish_export,
 * which keeps the queue moving.
 */
#include "vantor_app/editor/state/export_queue_jobs.hpp"

#include <memory>
#include <utility>

#include "base/utf8.hpp"
#include "canvas/exporting/export_job.hpp"
#include "document/project.hpp"
#include "platform/ui/channel.hpp"
#include "ui/i18n/app_texts.hpp"
#include "vantor_app/editor/state/command_frame.hpp"
#include "vantor_app/editor/state/export_end.hpp"
#include "vantor_app/editor/state/guide_steps.hpp"

namespace vantor_app::editor {
namespace {

namespace fs = std::filesystem;
namespace pui = platform::ui;
using canvas::exporting::ExportOutcome;

// Gives "out.mp4" for "clips/out.mp4", and an empty name for "clips/" or a path ending in "..",
// which name no file.
std::string job_name(const fs::path& target) {
    const fs::path last = target.filename();
    if (last.empty() || last == "." || last == "..") return {};
    return base::replace_invalid_utf8(last.native());
}

// Copies the preset id into a string, so the request owns its text while it is used on another
// thread.
canvas::exporting::ExportChoice owned_choice(const ai::ExportChoice& choice) {
    const media::ExportPresetAlias& alias = choice.alias;
    return {std::string(alias.preset_id), alias.bit_rate, alias.size, alias.codec};
}

}  // namespace

void queue_export(EditorCx& cx, const ai::ExportChoice& choice, fs::path target, bool use_range,
                  bool burn_captions, bool queued,
                  std::optional<shell::ai::PendingAiRequest> request) {
    OpenDocument* tab = cx.editor.active_document();
    if (!tab) return;
    const document::Sequence* sequence = active_sequence(tab->project());
    ExportQueue& queue = cx.editor.export_queue;
    ExportQueueEntry entry;
    entry.id = queue.next_id++;
    entry.name = job_name(target);
    entry.target = std::move(target);
    // Only the address is kept, and it is read when the entry starts, so the choice must live at
    // least until then.
    entry.choice = &choice;
    if (use_range && sequence) entry.range = sequence->in_out;
    entry.burn_captions = burn_captions;
    // The project is cloned at queuing time, so edits made while the entry waits do not reach the
    // export.
    entry.payload = ExportPayload{
        std::make_shared<const document::Project>(document::clone_project(tab->project())),
        tab->media_cache};
    const std::uint64_t id = entry.id;
    queue.entries.push_back(std::move(entry));
    // Registered before run_next_export is called, so that finish_export can find the request by
    // its queue id.
    if (request) cx.editor.pending_ai_exports.push_back({id, std::move(*request)});
    complete_guide_step(cx, "export");
    if (queued) cx.show_toast(ui::app_texts(ui::AppText::added_to_queue));
    run_next_export(cx);
}

void run_next_export(EditorCx& cx) {
    ExportQueue& queue = cx.editor.export_queue;
    if (queue.running()) return;
    ExportQueueEntry* next = nullptr;
    for (ExportQueueEntry& entry : queue.entries)
        if (entry.state == ExportJobState::Waiting) {
            next = &entry;
            break;
        }
    if (!next) return;
    next->state = ExportJobState::Running;
    std::shared_ptr<document::jobs::Job> job = cx.editor.jobs->add(next->name);
    next->registry_job = job->id();

    auto [sender, receiver] = pui::oneshot<ExportOutcome>();
    auto shared_sender = std::make_shared<pui::OneshotSender<ExportOutcome>>(std::move(sender));
    // A Waiting entry has its payload set: it is given at queuing and dropped only when the entry
    // starts or is cancelled.
    ExportPayload payload = std::move(*next->payload);
    next->payload.reset();
    canvas::exporting::ExportRequest request{
        std::move(payload.snapshot),
        std::move(payload.media_cache),
        next->range,
        next->target,
        owned_choice(*next->choice),
        next->burn_captions,
        job,
        *cx.editor.job_sender,
        [shared_sender](ExportOutcome outcome) {
            (void)std::move(*shared_sender).send(std::move(outcome));
        },
        {}};
    request.options.people = cx.editor.people;
    // Leaves the request's callback as the sender's only owner. If the thread cannot start or ends
    // without sending, the sender goes with the request, and the receiver reports a failure
    // instead of waiting for ever.
    shared_sender.reset();
    const std::uint64_t id = next->id;
    (void)cx.editor.job_threads.start(job, next->name, [request = std::move(request)]() mutable {
        canvas::exporting::run_export_job(std::move(request));
    });
    await_export_job(cx, id, std::move(receiver));
    cx.notify();
}

// A waiting entry is cancelled on the spot. For a running one the job is only asked to stop, and
// the entry stays Running until finish_export gets the outcome.
void on_export_job_cancel(EditorCx& cx, std::uint64_t id) {
    ExportQueueEntry* entry = cx.editor.export_queue.find(id);
    if (entry && entry->state == ExportJobState::Waiting) {
        entry->state = ExportJobState::Cancelled;
        entry->payload.reset();
    } else if (entry && entry->state == ExportJobState::Running && entry->registry_job) {
        cx.editor.jobs->cancel(*entry->registry_job);
    }
    cx.notify();
}

}  // namespace vantor_app::editor
