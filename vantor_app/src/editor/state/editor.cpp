/*
 * Builds the editor's long-lived state and the record of each open document. Editor::create
 * connects the editor to preferences, appearance, the timer and the job registry, and fills the
 * lists of steps that run on each tick and after each document change. Callbacks hold the editor
 * weakly and do nothing once it is gone. Documents are found by id or through active_tab, and both
 * ways give null when there is no match.
 */
#include "vantor_app/editor/state/editor.hpp"

#include "audio/decode/file_sound_decoder.hpp"
#include "ml/people/people_masks.hpp"
#include "platform/ui/window.hpp"
#include "shell/ai/session.hpp"
#include "shell/data_folder.hpp"
#include "shell/home/start_screen.hpp"
#include "shell/learn/learn_panel.hpp"
#include "shell/menus/app_menus.hpp"
#include "shell/preference_updates.hpp"
#include "ui/theme/appearance.hpp"
#include "vantor_app/editor/state/editor_tasks.hpp"
#include "vantor_app/editor/state/memory_at_rest.hpp"
#include "vantor_app/editor/state/monitor/frame_task.hpp"
#include "vantor_app/editor/state/monitor/playback.hpp"
#include "vantor_app/editor/state/monitor/play_preparation.hpp"

namespace vantor_app::editor {

namespace pui = platform::ui;

namespace {

// The first track's id of a list, none when it is empty.
std::optional<std::uint64_t> first_track(const document::TrackList& tracks) {
    if (tracks->empty()) return std::nullopt;
    return tracks->front()->id;
}

// The process's long renders on disk, in the cache folder's "renders", at most 4 GiB.
std::shared_ptr<media::RenderFiles> process_render_files() {
    const std::optional<std::filesystem::path> folder = shell::cache_folder();
    // The limit is 4 times 2^30, or 4,294,967,296 bytes, which no longer fits 32 bits; hence the
    // 64-bit operand. Without a cache folder there are no render files.
    return folder
               ? std::make_shared<media::RenderFiles>(*folder / "renders", std::uint64_t(4) << 30)
               : nullptr;
}

std::shared_ptr<media::MediaCache> new_media_cache() {
    // The decoder and the render files are made once, on the first call, and shared by every
    // cache. Each document still gets a media cache of its own.
    static const auto decoder = std::make_shared<const audio::FileSoundDecoder>();
    static const auto render_files = process_render_files();
    media::CacheServices services(media::MemoryCeiling::process(), decoder);
    services.render_files = render_files;
    return media::MediaCache::create(media::CacheBudgets{}, std::move(services));
}

void rebuild_menus(Editor&, pui::Context<Editor>& cx) {
    shell::build_app_menus(cx);
    cx.notify();
}

}  // namespace

// Opens with the first video and first audio track of the active sequence as targets. A target
// stays empty if there is no such track or no active sequence.
OpenDocument::OpenDocument(DocumentId id, std::string name,
                           std::optional<std::filesystem::path> path,
                           document::history::History history,
                           document::container::ProjectFileData kept)
    : document_id(id),
      name(std::move(name)),
      path(std::move(path)),
      edits(std::move(history)),
      kept(std::move(kept)),
      media_cache(new_media_cache()) {
    // Read through project(), because the history parameter has already been moved into edits.
    const document::Project& opened = project();
    for (const auto& sequence : *opened.timeline.sequences) {
        if (sequence->id != opened.active) continue;
        target_video_track = first_track(sequence->video_tracks);
        target_audio_track = first_track(sequence->audio_tracks);
        break;
    }
}

Editor Editor::create(shell::RecentFiles recent, pui::Window& window, pui::Context<Editor>& cx) {
    Editor editor;
    editor.recent_files = std::move(recent);
    // Weak, since the subscriptions are stored in the editor itself and a strong handle would keep
    // it alive for ever.
    const pui::WeakEntity<Editor> weak = cx.weak_entity();

    // Menus are rebuilt as a whole whenever the preferences or the appearance setting change.
    auto rebuild = [weak](pui::App& app) { (void)weak.update(app, rebuild_menus); };
    editor.subscriptions.push_back(cx.observe_global<shell::PreferencesGlobal>(rebuild));
    editor.subscriptions.push_back(cx.observe_global<ui::AppearanceSetting>(rebuild));
    editor.subscriptions.push_back(window.observe_appearance([weak](pui::Window& w, pui::App& app) {
        // The theme is brought in line first, so that the redraw asked for next already uses the
        // new colours.
        ui::follow_system_appearance(w.appearance(), app);
        (void)weak.update(app, [](Editor&, pui::Context<Editor>& ecx) { ecx.notify(); });
    }));

    editor.tasks.push_back(spawn_tick_task(cx, pui::AnyWindowHandle(window.id())));
    // These steps get the editor and a flag on each tick. The first two ignore the flag, while
    // giving back memory waits for a slow tick.
    editor.tick_steps.push_back([](EditorCx& ecx, bool) { monitor::request_monitor_frame(ecx); });
    editor.tick_steps.push_back([](EditorCx& ecx, bool) { monitor::prepare_play_at_rest(ecx); });
    editor.tick_steps.push_back([](EditorCx& ecx, bool slow) {
        if (slow) give_back_memory_at_rest(ecx, reader_rest);
    });
    // Called from document_changed, and only for the document in view.
    editor.change_steps.push_back(monitor::follow_document_change);

    // The AI session is optional; without it the menus are simply not tied to it.
    if (const auto* ai = cx.try_global<shell::ai::SessionGlobal>()) {
        editor.subscriptions.push_back(
            cx.observe(ai->session,
                       [](Editor& e, auto, pui::Context<Editor>& ecx) { rebuild_menus(e, ecx); }));
    }

    editor.root_focus = cx.new_focus_handle();
    editor.editing_focus = cx.new_focus_handle();
    window.focus(editor.root_focus);

    // The canvas is built from the editor's own frame_view, and each change it announces redraws
    // the editor.
    editor.monitor_canvas = cx.new_entity<MonitorCanvas>([&](pui::Context<MonitorCanvas>&) {
        return create_monitor_canvas(editor.frame_view, gpu::gpu_device());
    });
    editor.subscriptions.push_back(cx.observe(
        editor.monitor_canvas, [](Editor&, auto, pui::Context<Editor>& ecx) { ecx.notify(); }));

    // The registry comes with both ends of its event channel. The editor keeps the sender for the
    // jobs and the receiver for reading their events.
    auto created = document::jobs::JobRegistry::create();
    editor.jobs = std::move(created.registry);
    editor.people = ::ml::people::people_masks();
    editor.job_sender.emplace(std::move(created.events.sender));
    editor.job_events.emplace(std::move(created.events.receiver));
    // Quitting stops the running export and transcription and waits for their threads.
    editor.subscriptions.push_back(cx.on_app_quit([weak](pui::App& app) {
        (void)weak.update(app, [](Editor& e, pui::Context<Editor>&) { e.job_threads.stop_all(); });
    }));

    editor.tour = cx.new_entity<ui::components::tour::Tour>(
        [](pui::Context<ui::components::tour::Tour>& tcx) {
            return ui::components::tour::Tour::create(tcx);
        });
    editor.learn_panel = shell::learn::LearnPanel::create(window, cx);
    // Made after the learn panel, which the start screen is given just below.
    editor.start_screen = shell::home::view::StartScreen::create(window, cx);
    cx.update(editor.start_screen, [&](shell::home::view::StartScreen& screen,
                                       pui::Context<shell::home::view::StartScreen>& scx) {
        screen.set_learn_panel(shell::learn::start_screen_panel(editor.learn_panel, scx), scx);
    });
    // Shared and still empty: the bounds are unknown until something has filled them in, so
    // readers must check first.
    editor.timeline_bounds = std::make_shared<std::optional<pui::Bounds>>();
    editor.viewer_bounds = std::make_shared<std::optional<pui::Bounds>>();
    return editor;
}

// An index past the end counts as no document. The pointer leads into tabs, so code that waits
// should keep the document id and look the tab up again.
OpenDocument* Editor::active_document() {
    if (!active_tab || *active_tab >= tabs.size()) return nullptr;
    return &tabs[*active_tab];
}

const OpenDocument* Editor::active_document() const {
    // The other overload only reads, and its result becomes const again on return.
    return const_cast<Editor*>(this)->active_document();
}

OpenDocument* Editor::find_tab(DocumentId id) {
    const std::optional<std::size_t> index = tab_index(id);
    return index ? &tabs[*index] : nullptr;
}

// A plain search through the open tabs; the index holds only until tabs are opened, closed or
// moved.
std::optional<std::size_t> Editor::tab_index(DocumentId id) const {
    for (std::size_t i = 0; i < tabs.size(); ++i)
        if (tabs[i].document_id == id) return i;
    return std::nullopt;
}

}  // namespace vantor_app::editor
