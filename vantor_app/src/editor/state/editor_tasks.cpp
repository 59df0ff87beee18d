/*
 * Drives the editor's periodic work from a timer and moves slow work off the update. The tick task
 * wakes after each tick_period, enters the app, the window and the editor in turn, and calls tick,
 * which runs audio, the registered steps, job progress and autosave in that order. Autosave writes
 * go to the background executor, and their results come back through an EditorContinuation.
 */
#include "vantor_app/editor/state/editor_tasks.hpp"

#include "document/jobs/job_progress_refresh.hpp"
#include "document/recovery/recovery_session.hpp"
#include "platform/ui/window.hpp"
#include "shell/media_import.hpp"
#include "vantor_app/editor/state/continuations.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"
#include "vantor_app/editor/state/tabs.hpp"

namespace vantor_app::editor {

namespace pui = platform::ui;

namespace {

// Empties the channel first and refreshes once, so five queued events cost one refresh and an idle
// tick costs none.
void drain_job_events(EditorCx& cx) {
    if (!cx.editor.job_events || !cx.editor.jobs) return;
    bool changed = false;
    while (cx.editor.job_events->try_receive()) changed = true;
    if (changed) document::jobs::refresh_job_progress(*cx.editor.jobs, cx);
}

pui::Task<> editor_tick_task(pui::WeakEntity<Editor> editor, pui::AnyWindowHandle window,
                             pui::AsyncApp async) {
    std::uint32_t counter = 0;
    for (;;) {
        co_await async.timer(tick_period);
        ++counter;
        const bool slow = is_slow_tick(counter);
        // Set in the innermost callback, so it stays false when the app, the window or the editor
        // can no longer be entered; the loop then ends instead of ticking for a closed window.
        bool ran = false;
        (void)async.update([&](pui::App& app) {
            (void)window.update_any(app, [&](pui::Window& w, pui::App& a) {
                (void)editor.update(a, [&](Editor& e, pui::Context<Editor>& cx) {
                    EditorCx ecx(e, w, cx);
                    tick(ecx, slow);
                    ran = true;
                });
            });
        });
        if (!ran) co_return;
    }
}

pui::Task<> background_autosave_task(document::BackgroundAutosave write, EditorWindowGlobal target,
                                     pui::AsyncApp async) {
    // Awaited by name: g++ 12 mishandles an awaited temporary task.
    auto job = async.background_executor().spawn([write = std::move(write)]() mutable {
        // The write is moved into the job and handed back by value, so one side owns it at a time
        // and the finishing step sees what the run recorded in it.
        document::run_background_autosave(write);
        return std::move(write);
    });
    document::BackgroundAutosave written = co_await std::move(job);
    (void)async.update([&](pui::App& app) {
        (void)EditorContinuation("finish_background_autosave", target, [&](EditorCx& cx) {
            document::finish_background_autosave(cx, std::move(written),
                                                 document::recovery_session());
        })(app);
    });
}

}  // namespace

// The unsaved flag is refreshed last, so it reflects what the steps and the autosave of this same
// tick changed.
void tick(EditorCx& cx, bool slow_tick) {
    Editor& editor = cx.editor;
    if (editor.playback_sound) {
        EditorPlaybackHost host(cx);
        audio::tick_playback_audio(*editor.playback_sound, host);
    }
    for (TickStep& step : editor.tick_steps) step(cx, slow_tick);
    drain_job_events(cx);
    EditorAutosaveRunner runner(cx);
    document::autosave_tick(cx, runner, document::recovery_session(), autosave_time(cx.app()));
    refresh_unsaved_flag(editor);
}

// The task is returned, not detached, so the caller decides how long it is kept.
pui::Task<> spawn_tick_task(pui::Context<Editor>& cx, pui::AnyWindowHandle window) {
    return cx.spawn([window](pui::WeakEntity<Editor> editor, pui::AsyncApp async) {
        return editor_tick_task(std::move(editor), window, std::move(async));
    });
}

void EditorAutosaveRunner::run(document::BackgroundAutosave write) {
    cx_.cx
        .spawn([write = std::move(write), target = cx_.target()](pui::WeakEntity<Editor>,
                                                                 pui::AsyncApp async) mutable {
            return background_autosave_task(std::move(write), target, std::move(async));
        })
        .detach();
}

// Results keep the order of the paths and the ids run on from first_id: three paths with first_id
// 10 get 10, 11 and 12. The caller must have that many ids free.
std::vector<ImportProbeResult> import_probe_job(std::vector<std::filesystem::path> paths,
                                                std::uint64_t first_id) {
    std::vector<ImportProbeResult> results;
    results.reserve(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i)
        results.push_back({paths[i], shell::import_media_item(paths[i], first_id + i)});
    return results;
}

}  // namespace vantor_app::editor
