/*
 * Builds the sound for the next Play while playback rests, so that Play can start without waiting
 * for a full load. prepare_play_at_rest starts the build for the current position,
 * finish_preparation keeps or installs its result, and start_prepared_play uses it.
 * PlaybackControl holds the shared state: prepared_for names the start being built, preparing says
 * that a job runs, and play_waits that a Play was pressed meanwhile.
 */
#include "vantor_app/editor/state/monitor/play_preparation.hpp"

#include <memory>
#include <utility>

#include "vantor_app/editor/state/background_result.hpp"
#include "vantor_app/editor/state/monitor/playback.hpp"
#include "vantor_app/editor/state/monitor/sound_build.hpp"

namespace vantor_app::editor::monitor {

namespace {

// Leaves preparing alone, because a job already running still reports back through
// finish_preparation, which then finds no matching start and discards the result.
void drop_prepared(PlaybackControl& control) {
    control.prepared_for.reset();
    control.prepared.reset();
    control.play_waits = false;
}

// The end of a preparation: kept when it is still for where a Play would start (a failed one
// as its start alone, so that it is not built again there), started when a Play waits for it.
void finish_preparation(EditorCx& cx, const PlayStart& start, SoundResult result) {
    PlaybackControl& control = cx.editor.playback_control;
    // Cleared before the checks, so that an outdated result does not hold up the next preparation.
    control.preparing = false;
    if (control.prepared_for != start) return;
    if (control.play_waits) {
        drop_prepared(control);
        install_playback_sound(cx, start.sound, std::move(result));
        return;
    }
    if (result) control.prepared = std::make_shared<SoundBuild>(std::move(*result));
}

}  // namespace

std::optional<PlayStart> play_start(const Editor& editor, base::Time position, bool plays_source) {
    // The start is counted in frames of the engine's sample rate, so without an engine there is
    // none.
    if (!editor.playback_sound || !editor.playback_sound->engine) return std::nullopt;
    const std::optional<LoadKey> key = current_sound_key(editor);
    if (!key) return std::nullopt;
    return PlayStart{
        .sound = *key,
        .plays_source = plays_source,
        .frame = playback_frame(editor.playback_sound->engine->sample_rate(), position)};
}

void prepare_play_at_rest(EditorCx& cx) {
    Editor& editor = cx.editor;
    PlaybackControl& control = editor.playback_control;
    // One job runs at a time. If the position moves meanwhile, a call after its end starts a new
    // build.
    if (editor.playing() || control.load_in_flight || control.preparing) return;
    const OpenDocument* tab = editor.active_document();
    if (!tab) return;
    const bool source = source_shown(*tab);
    const base::Time position = source ? tab->source->position : tab->playhead;
    const std::optional<PlayStart> start = play_start(editor, position, source);
    if (!start || control.prepared_for == start) return;
    drop_prepared(control);
    control.prepared_for = start;
    control.preparing = true;
    SoundRequest request = playback_sound_request(editor, source, position);
    // Asks for the first block to be mixed ahead, which install_playback_sound can then hand over
    // at once.
    request.preroll = true;
    run_in_background(cx, "monitor_play_preparation", playback_sound_job(cx, std::move(request)),
                      [start = *start](EditorCx& ecx, SoundResult result) {
                          finish_preparation(ecx, start, std::move(result));
                      });
}

// True means that the sound was handed over for installing or that this Play now waits for the
// running build. On false the caller has to load the sound itself.
bool start_prepared_play(EditorCx& cx, const PlayStart& start) {
    PlaybackControl& control = cx.editor.playback_control;
    if (control.prepared_for != start) {
        drop_prepared(control);
        return false;
    }
    if (control.preparing) {
        // finish_preparation sees this and installs the result as soon as it is ready, instead of
        // a second build being started.
        control.play_waits = true;
        return true;
    }
    // Moved out first, since drop_prepared resets the field.
    std::shared_ptr<SoundBuild> prepared = std::move(control.prepared);
    drop_prepared(control);
    // The start matches but its build had failed, so nothing was kept for it.
    if (!prepared) return false;
    install_playback_sound(cx, start.sound, SoundResult(std::move(*prepared)));
    return true;
}

}  // namespace vantor_app::editor::monitor
