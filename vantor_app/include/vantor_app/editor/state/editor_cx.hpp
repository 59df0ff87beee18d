#pragma once
// The one editor context: made on the stack for every update of the editor, over the editor's
// record, its window and the entity's context. Every command is a free function f(EditorCx&,
// …); the landed interfaces that the AI tools, autosave, recovery and the job progress need of
// the editor are implemented here once. `EditorPlaybackHost` adapts it for the playback tick.
// Main thread only.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "audio/playback/playback_tick.hpp"
#include "document/jobs/job_progress_refresh.hpp"
#include "document/recovery/journal_recovery.hpp"
#include "document/recovery/tab_autosave.hpp"
#include "platform/ui/app.hpp"
#include "platform/ui/window.hpp"
#include "vantor_app/ai/ai_editor.hpp"
#include "vantor_app/editor/state/continuations.hpp"
#include "vantor_app/editor/state/editor.hpp"

namespace vantor_app::editor {

// The monotonic clock's reading as the history counts it.
document::history::Instant history_instant(platform::ui::Instant instant);
// The application's clocks as autosave reads them: App::now() and App::wall_now() in whole
// seconds since 1970.
document::AutosaveTime autosave_time(const platform::ui::App& app);

class EditorCx final : public ai::AiEditor,
                       public document::AutosaveTabs,
                       public document::RecoveryEditor,
                       public document::jobs::JobProgressHolder {
  public:
    EditorCx(Editor& editor, platform::ui::Window& window, platform::ui::Context<Editor>& cx)
        : editor(editor), window(window), cx(cx) {}
    EditorCx(const EditorCx&) = delete;
    EditorCx& operator=(const EditorCx&) = delete;

    Editor& editor;
    platform::ui::Window& window;
    platform::ui::Context<Editor>& cx;

    platform::ui::App& app() { return cx; }
    // The editor draws again and its observers wake.
    void notify() { cx.notify(); }
    // This editor in this window, for continuations.
    EditorWindowGlobal target() const;

    // EditorAccess.
    std::optional<DocumentId> active_document() const override;
    document::history::DocumentEdits* document(DocumentId id) override;
    // Refreshes the unsaved-work flag and draws again.
    void document_changed(DocumentId id) override;
    // A plain toast.
    void show_toast(std::string_view message) override;
    void show_toast(const char* message) { show_toast(std::string_view(message)); }
    // A plain toast about the document: it goes once another tab is in view.
    void show_toast_about(DocumentId id, std::string_view message) override;
    // App::now().
    document::history::Instant now() const override;

    // AiEditor.
    std::vector<ai::OpenDocumentView> open_documents() override;
    bool window_has_modal_dialog() const override;
    platform::ui::Pending<std::optional<std::size_t>> ask(
        platform::ui::App& app, platform::ui::PromptRequest question) override;
    // queue_export (state/export_queue_jobs.hpp) with the request kept until its export
    // ends.
    void queue_export(const ai::ExportChoice& choice, std::filesystem::path path, bool in_out,
                      bool captions, bool toast, shell::ai::PendingAiRequest request) override;

    // AutosaveTabs.
    std::size_t tab_count() const override { return editor.tabs.size(); }
    document::AutosaveTab tab(std::size_t index) override;
    void notify_changed() override { notify(); }

    // RecoveryEditor. The question is a prompt in this window; its answer runs on the editor
    // in this window, when both are still there.
    void ask(const document::RecoveryQuestion& question,
             std::function<void(document::RecoveryEditor&, std::optional<std::size_t>)> answered)
        override;
    std::size_t add_recovered_tab(document::RecoveredTab tab) override;
    document::AutosaveAnswer write_autosave(std::size_t index) override;
    void show_toast(std::string message) override { show_toast(std::string_view(message)); }

    // JobProgressHolder.
    void visit_job_progress(const document::jobs::ProgressVisitor& visit) override;
};

// What the playback tick needs of the editor: its clock, loop flag, the play range and the
// playhead of the monitor that plays, and stopping.
class EditorPlaybackHost final : public audio::PlaybackHost {
  public:
    explicit EditorPlaybackHost(EditorCx& cx) : cx_(cx) {}

    audio::PlaybackState& playback() override { return cx_.editor.playback; }
    // monitor::play_range.
    std::optional<std::pair<base::Time, base::Time>> play_range() const override;
    bool loop() const override { return cx_.editor.loop; }
    void stop_playback() override;
    void set_playhead(base::Time position) override;
    // App::now().
    audio::Instant now() const override;

  private:
    EditorCx& cx_;
};

}  // namespace vantor_app::editor
