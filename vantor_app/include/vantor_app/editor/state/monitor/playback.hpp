#pragma once
// Playback control: the range playback runs in, starting and stopping the clock, the sound
// output and keeping the engine loaded with the sound of what is shown. Main thread only; the
// sound build runs on the background executor.

#include <expected>
#include <functional>
#include <optional>
#include <utility>

#include "audio/output/audio_output.hpp"
#include "base/media_error.hpp"
#include "base/time.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"
#include "vantor_app/editor/state/monitor/playback_state.hpp"
#include "vantor_app/editor/state/monitor/sound_build.hpp"

namespace vantor_app::editor::monitor {

inline constexpr const char* kLogTarget = "vantor_app::editor::monitor";

// How the editor opens its sound output and builds its sound, an application global; an
// absent global or member takes the default output device (`audio::open_audio_output`) and
// `build_playback_sound_job`.
struct PlaybackSoundServices {
    std::function<std::expected<audio::AudioOutput, base::AudioError>()> open_output;
    std::function<SoundResult(SoundRequest)> build;
};

// The source monitor counts as shown with its flag set and a source loaded.
bool source_shown(const OpenDocument& tab);

// The sequence in view of the tab's current step; null when there is none.
const document::Sequence* sequence_in_view(const OpenDocument& tab);
// Its length (zero without one), measured once per revision of the tab.
base::Time sequence_in_view_length(const OpenDocument& tab);

// The length the source monitor gives a media item: its duration, or 5 s for a still picture.
base::Time source_length(const document::MediaItem& item);

// Where playback runs: the source media from 0 (or its In with loop) to its length (or its Out
// with loop), else the sequence in view from 0 to its length (or its
// In and Out range with loop). None without a tab, media item or sequence.
std::optional<std::pair<base::Time, base::Time>> play_range(const Editor& editor);

// The clock's position at `now`: start position + elapsed × rate, not below 0, at whole
// microseconds (halves away from zero).
base::Time clock_position(const audio::PlaybackState& state, audio::Instant now);

// The key of the sound the tab in view needs; none without a tab or sequence in view.
std::optional<LoadKey> current_sound_key(const Editor& editor);

// Starts the clock at the playhead of the monitor in view (forward from the range end restarts
// at its start) and completes the guide step "play". Rate 1 starts the Play prepared there at
// once (or once its build under way ends), else reloads the sound, which starts once installed;
// other rates stop the engine. Nothing without a tab.
void start_playback(EditorCx& cx, double rate);

// Stops the clock and the engine, clears the meters, the loudness reading and the times of the
// frames shown, and the monitor stops drawing continuously and asks for its frame again; nothing
// at all while stopped. Every stop of the editor (the stop key, a tab switch, close or new tab,
// the source monitor opening) goes through it.
void stop_playback(EditorCx& cx);

// The build of the tab in view's sound (the source monitor's media with `plays_source`, else
// the sequence's) for playback from `from` at the engine's rate and block size; the tab and the
// output must exist.
SoundRequest playback_sound_request(const Editor& editor, bool plays_source, base::Time from);

// The request's build as a job for the background executor: the services' build when set.
std::function<SoundResult()> playback_sound_job(EditorCx& cx, SoundRequest request);

// Opens the sound output when there is none (device-less at 48000 Hz under `VANTOR_NO_AUDIO`
// or when the device cannot be opened, after the warning "no sound output: {error}"), then
// starts a build unless one is under way or the engine holds the current key's sound.
void load_playback_sound(EditorCx& cx);

// Takes a finished build: a result for the tab in view at the engine's rate is installed (and
// started while playing at rate 1 where playback is heard: while the engine plays, at the
// playhead the tick last took from it (or a seek gave), else at the clock's position, or where
// its first block was mixed ahead when it was; a graph swapped in while the engine plays keeps
// the loudness reading); any other, or a refused command, is dropped.
void install_playback_sound(EditorCx& cx, LoadKey key, SoundResult result);

// The editor's step after every change of the document in view: the monitor asks for its frame
// again, and while the sequence plays its sound is rebuilt in the background and swapped in
// (`install_playback_sound`), so that an edit is heard within one build.
void follow_document_change(EditorCx& cx);

// The end of a load on the editor: installs, then loads again when the document moved on
// while it was built.
void finish_sound_load(EditorCx& cx, LoadKey key, SoundResult result);

}  // namespace vantor_app::editor::monitor
