/*
 * Gives outside subsystems such as the AI tools, autosave, recovery and audio a narrow view of the
 * editor, and forwards their calls to the editor's own functions. An EditorCx bundles the editor,
 * window and context of the update in progress, so it serves that one call; code that resumes
 * later keeps the weak target() and gets a new EditorCx through EditorContinuation. Documents are
 * looked up again by id or index on each call. EditorPlaybackHost wraps an EditorCx so that the
 * audio tick can read the range and the clock and move the playhead.
 */
#include "vantor_app/editor/state/editor_cx.hpp"

#include <chrono>

#include "document/recovery/recovery_session.hpp"
#include "platform/kit/components/root.hpp"
#include "platform/kit/dialogs/prompt.hpp"
#include "ui/theme/toast.hpp"
#include "vantor_app/editor/state/autosave.hpp"
#include "vantor_app/editor/state/command_frame.hpp"
#include "vantor_app/editor/state/export_queue_jobs.hpp"
#include "vantor_app/editor/state/monitor/playback.hpp"
#include "vantor_app/editor/state/tabs.hpp"

namespace vantor_app::editor {

namespace pui = platform::ui;

// Splits the instant into whole seconds and a nanosecond rest. Rounding goes down, not towards
// zero, so the rest stays within 0 to 999999999 and fits its unsigned type even before the epoch:
// 2.75 s gives {2, 750000000} and -0.25 s gives {-1, 750000000}.
document::history::Instant history_instant(pui::Instant instant) {
    const auto since = instant.time_since_epoch();
    const auto seconds = std::chrono::floor<std::chrono::seconds>(since);
    return {seconds.count(),
            static_cast<std::uint32_t>(
                std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds).count())};
}

// Carries two clocks: the app's own instant with its nanoseconds, and wall-clock time rounded down
// to whole seconds.
document::AutosaveTime autosave_time(const pui::App& app) {
    const auto wall = std::chrono::floor<std::chrono::seconds>(app.wall_now().time_since_epoch());
    return {history_instant(app.now()), wall.count()};
}

// The editor is held weakly, so a task that keeps the target does not keep a closed editor alive.
EditorWindowGlobal EditorCx::target() const {
    return {pui::AnyWindowHandle(window.id()), cx.weak_entity()};
}

std::optional<DocumentId> EditorCx::active_document() const {
    const OpenDocument* tab = editor.active_document();
    if (!tab) return std::nullopt;
    return tab->document_id;
}

// The result points into the tab and must not be kept past the tab's removal; null means that no
// tab has this id.
document::history::DocumentEdits* EditorCx::document(DocumentId id) {
    OpenDocument* tab = editor.find_tab(id);
    return tab ? &tab->edits : nullptr;
}

void EditorCx::document_changed(DocumentId id) {
    vantor_app::editor::document_changed(*this, id);
}

void EditorCx::show_toast(std::string_view message) {
    ui::show_toast(ui::Toast{std::string(message), std::nullopt, false}, cx);
}

void EditorCx::show_toast_about(DocumentId id, std::string_view message) {
    vantor_app::editor::show_toast_about(*this, id,
                                         ui::Toast{std::string(message), std::nullopt, false});
}

document::history::Instant EditorCx::now() const {
    return history_instant(cx.now());
}

// Each view carries the address of its tab's edits, so the list is for immediate use, before tabs
// are added or closed.
std::vector<ai::OpenDocumentView> EditorCx::open_documents() {
    std::vector<ai::OpenDocumentView> views;
    views.reserve(editor.tabs.size());
    for (OpenDocument& tab : editor.tabs)
        views.push_back({tab.document_id, tab.name, tab.path, &tab.edits, tab.playhead,
                         tab.missing_media.size()});
    return views;
}

bool EditorCx::window_has_modal_dialog() const {
    const platform::kit::Root& root = platform::kit::Root::read(window, cx);
    return root.has_open_dialog() || root.has_prompt();
}

pui::Pending<std::optional<std::size_t>> EditorCx::ask(pui::App& app, pui::PromptRequest question) {
    return platform::kit::prompt(window, app, question.level, std::move(question.message),
                                 std::move(question.detail), std::move(question.answers));
}

void EditorCx::queue_export(const ai::ExportChoice& choice, std::filesystem::path path,
                            bool in_out, bool captions, bool toast,
                            shell::ai::PendingAiRequest request) {
    vantor_app::editor::queue_export(*this, choice, std::move(path), in_out, captions, toast,
                                     std::move(request));
}

document::AutosaveTab EditorCx::tab(std::size_t index) {
    OpenDocument& tab = editor.tabs.at(index);
    return {tab.document_id, tab.name, tab.path, tab.kept, tab.edits, tab.autosave};
}

// The prompt is opened before the task is spawned, so the task needs nothing from question, a
// reference that may be gone by the time the user answers. The call returns at once, and answered
// runs later with a new EditorCx.
void EditorCx::ask(
    const document::RecoveryQuestion& question,
    std::function<void(document::RecoveryEditor&, std::optional<std::size_t>)> answered) {
    // The answer comes back as a position in this list, so the order has to stay that of
    // question.buttons.
    std::vector<pui::PromptAnswer> answers{
        {question.buttons[0], pui::AnswerRole::Default},
        {question.buttons[1], pui::AnswerRole::Plain},
        {question.buttons[2], pui::AnswerRole::Cancel},
    };
    auto pending = platform::kit::prompt(window, cx, pui::PromptLevel::Warning, question.title,
                                         question.message, std::move(answers));
    cx.spawn([pending = std::move(pending), answered = std::move(answered),
              window = pui::AnyWindowHandle(window.id())](
                 pui::WeakEntity<Editor> editor, pui::AsyncApp async) mutable -> pui::Task<> {
          const std::optional<std::size_t> button = co_await std::move(pending);
          (void)async.update([&](pui::App& app) {
              (void)EditorContinuation("recovery_prompt_task", EditorWindowGlobal{window, editor},
                                       [&](EditorCx& ecx) { answered(ecx, button); })(app);
          });
      }).detach();
}

// The returned index is right only as long as add_tab puts the new tab last.
std::size_t EditorCx::add_recovered_tab(document::RecoveredTab tab) {
    add_tab(*this, std::move(tab.name), std::move(tab.path), std::move(tab.history),
            std::move(tab.kept));
    return editor.tabs.size() - 1;
}

document::AutosaveAnswer EditorCx::write_autosave(std::size_t index) {
    return vantor_app::editor::write_autosave(*this, index);
}

// Waiting and ended entries are visited without a job id, because registry_job stays set after an
// export ends and would tie them to a job that is over.
void EditorCx::visit_job_progress(const document::jobs::ProgressVisitor& visit) {
    for (ExportQueueEntry& entry : editor.export_queue.entries)
        visit(entry.state == ExportJobState::Running ? entry.registry_job : std::nullopt,
              entry.progress);
    if (editor.transcription) visit(editor.transcription->job, editor.transcription->progress);
}

std::optional<std::pair<base::Time, base::Time>> EditorPlaybackHost::play_range() const {
    return monitor::play_range(cx_.editor);
}

void EditorPlaybackHost::stop_playback() {
    monitor::stop_playback(cx_);
}

// Moves one of two positions: the source's own when playback runs on the source and the tab has
// one, else the tab's playhead. With no active tab the position is dropped.
void EditorPlaybackHost::set_playhead(base::Time position) {
    OpenDocument* tab = cx_.editor.active_document();
    if (!tab) return;
    if (cx_.editor.playback_control.plays_source && tab->source)
        tab->source->position = position;
    else
        tab->playhead = position;
}

audio::Instant EditorPlaybackHost::now() const {
    return cx_.cx.now();
}

}  // namespace vantor_app::editor
