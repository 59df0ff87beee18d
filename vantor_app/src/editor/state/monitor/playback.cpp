/*
 * Starts and stops playback and keeps the engine's sound matched to the document. start_playback
 * writes the clock record in editor.playback, then at normal speed takes a prepared sound or loads
 * one; at other rates the engine is stopped and the record alone moves the playhead. A load builds
 * its graph in the background from a clone of the project and returns through finish_sound_load,
 * which installs it and loads again if the document has changed since. Only one load runs at a
 * time, guarded by load_in_flight.
 */
#include "vantor_app/editor/state/monitor/playback.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "base/log.hpp"
#include "document/edit/project_access.hpp"
#include "vantor_app/editor/state/background_result.hpp"
#include "vantor_app/editor/state/guide_steps.hpp"
#include "vantor_app/editor/state/monitor/frame_task.hpp"
#include "vantor_app/editor/state/monitor/play_preparation.hpp"

namespace vantor_app::editor::monitor {

namespace {

namespace pui = platform::ui;
using base::Time;

// Rate and block size of the engine that runs when no output could be opened.
constexpr std::uint32_t device_less_rate = 48000;
constexpr std::uint64_t device_less_block = 1024;
constexpr Time still_length{5};

// The output exists once its engine does; the record alone only carries the tick.
bool has_output(const Editor& editor) {
    return editor.playback_sound && editor.playback_sound->engine;
}

// Sends the command and, when the engine took it, runs it by hand without a device.
bool send_and_flush(EditorCx& cx, audio::EngineCommand command) {
    audio::AudioPlayback& sound = *cx.editor.playback_sound;
    if (!sound.engine->send(command, false)) return false;
    audio::flush_playback_audio(sound, cx.cx.now());
    return true;
}

void set_canvas_playing(EditorCx& cx, bool playing) {
    (void)cx.app().update(cx.editor.monitor_canvas,
                          [playing](MonitorCanvas& monitor, pui::Context<MonitorCanvas>&) {
                              if (monitor.canvas) monitor.canvas->core().set_continuous(playing);
                          });
}

// A registered service replaces the real audio device.
std::expected<audio::AudioOutput, base::AudioError> open_output(pui::App& app) {
    const auto* services = app.try_global<PlaybackSoundServices>();
    if (services && services->open_output) return services->open_output();
    return audio::open_audio_output({});
}

// Opens the output on first use and does nothing once an engine exists. If opening fails, an
// engine without a device takes its place and keeps its core here, so that flush_playback_audio
// can run it by hand. As that engine then counts as output, later calls do not try the device
// again.
void ensure_output(EditorCx& cx) {
    Editor& editor = cx.editor;
    if (has_output(editor)) return;
    audio::AudioPlayback& sound =
        editor.playback_sound ? *editor.playback_sound : editor.playback_sound.emplace();
    if (!sound.feeder) sound.feeder = audio::StreamFeeder::start();
    if (!sound.no_audio) {
        auto opened = open_output(cx.app());
        if (opened) {
            sound.engine.emplace(std::move(opened->engine));
            // Without a status the latency counts as zero.
            sound.output_latency_ns = opened->status ? opened->status->latency_ns.load() : 0;
            editor.playback_control.stream = std::move(opened->stream);
            // Later sound requests are built for this block size, so it is set together with the
            // engine on both paths.
            editor.playback_control.block_frames = opened->buffer_frames;
            return;
        }
        base::log_record(spdlog::level::warn, kLogTarget,
                         "no sound output: " + opened.error().text());
    }
    auto [engine, core] = audio::AudioEngine::create(device_less_rate, device_less_block);
    sound.engine.emplace(std::move(engine));
    sound.core.emplace(std::move(core));
    sound.no_audio = true;
    sound.last_flush = cx.cx.now();
    editor.playback_control.block_frames = device_less_block;
}

}  // namespace

const document::Sequence* sequence_in_view(const OpenDocument& tab) {
    const document::Project& project = tab.project();
    const auto index = document::edit::active_index(project);
    return index ? (*project.timeline.sequences)[*index].get() : nullptr;
}

Time source_length(const document::MediaItem& item) {
    return item.kind == document::MediaKind::Image ? still_length : item.duration;
}

Time sequence_in_view_length(const OpenDocument& tab) {
    const document::Sequence* sequence = sequence_in_view(tab);
    if (!sequence) return {};
    // Bound by reference to the tab's own field, so the length measured below is kept. It is
    // measured again when the revision or the sequence in view differs.
    auto& kept = tab.sequence_length;
    if (!kept || kept->revision != tab.revision() || kept->sequence != sequence)
        kept = MeasuredLength{
            tab.revision(), sequence,
            document::Sequence::duration(sequence->video_tracks, sequence->audio_tracks)};
    return kept->length;
}

bool source_shown(const OpenDocument& tab) {
    // The flag alone is not enough: callers read tab.source without a check once this is true.
    return tab.source_shown && tab.source.has_value();
}

// The stretch that playback covers on the shown monitor. The marks count while looping, and on a
// source one mark suffices: an in mark at 2 s on a 10 s item gives 2 to 10 s. Without looping it
// runs from zero to the full length.
std::optional<std::pair<Time, Time>> play_range(const Editor& editor) {
    const OpenDocument* tab = editor.active_document();
    if (!tab) return std::nullopt;
    const bool loop = editor.loop;
    const document::Project& project = tab->project();
    if (source_shown(*tab)) {
        const SourceView& source = *tab->source;
        const document::MediaItem* item =
            document::edit::find_media(project.timeline.media, source.media);
        if (!item) return std::nullopt;
        return std::pair{loop && source.in ? *source.in : Time{},
                         loop && source.out ? *source.out : source_length(*item)};
    }
    const document::Sequence* sequence = sequence_in_view(*tab);
    if (!sequence) return std::nullopt;
    if (loop && sequence->in_out)
        return std::pair{sequence->in_out->start, sequence->in_out->end()};
    return std::pair{Time{}, sequence_in_view_length(*tab)};
}

// The start position plus the elapsed time multiplied by the rate, not below zero. From 10 s at
// rate 2, three seconds later gives 16 s; from 2 s at rate -1, five seconds later gives 0. A
// stopped record gives its start position.
Time clock_position(const audio::PlaybackState& state, audio::Instant now) {
    if (!state.start_instant) return state.start_position;
    // A now earlier than the start counts as no time elapsed.
    const double elapsed = now > *state.start_instant
                               ? std::chrono::duration<double>(now - *state.start_instant).count()
                               : 0.0;
    const double seconds = state.start_position.seconds() + elapsed * state.rate;
    return base::time_from_seconds(1'000'000, std::max(seconds, 0.0));
}

namespace {

// Whether the engine plays a graph installed since playback started (a start forgets what was
// loaded).
bool engine_plays(const Editor& editor) {
    return has_output(editor) && editor.playback_control.loaded &&
           editor.playback_sound->session == audio::EngineSession::Installed &&
           editor.playback_sound->engine->status().playing.load(std::memory_order_relaxed);
}

// Where playback is heard: while the engine plays, the position the tick last took from it (or
// a seek gave) on the playing monitor; else the clock's.
Time heard_now(const Editor& editor, audio::Instant now) {
    const OpenDocument* tab = editor.active_document();
    if (tab && engine_plays(editor))
        return editor.playback_control.plays_source && tab->source ? tab->source->position
                                                                   : tab->playhead;
    return clock_position(editor.playback, now);
}

}  // namespace

std::optional<LoadKey> current_sound_key(const Editor& editor) {
    const OpenDocument* tab = editor.active_document();
    if (!tab) return std::nullopt;
    const document::Sequence* sequence = sequence_in_view(*tab);
    if (!sequence) return std::nullopt;
    // A loaded sound is current while these three values match; a difference in one of them calls
    // for a new load.
    return LoadKey{.revision = tab->revision(),
                   .document = tab->document_id,
                   .rate = sequence->audio.sample_rate};
}

void start_playback(EditorCx& cx, double rate) {
    Editor& editor = cx.editor;
    const OpenDocument* tab = editor.active_document();
    if (!tab) return;
    const bool source = source_shown(*tab);
    Time position = source ? tab->source->position : tab->playhead;
    const auto [start, end] = play_range(editor).value_or(std::pair{Time{}, Time{}});
    // Playing forward from the end or beyond starts over at the beginning of the range. Backward
    // playback keeps its position, as the end is where it would begin.
    if (rate > 0 && position >= end) position = start;
    // Written before the sound is dealt with, because loading and installing ask the editor
    // whether it plays and from where.
    editor.playback = {.start_instant = cx.cx.now(), .start_position = position, .rate = rate};
    editor.playback_control.plays_source = source;
    editor.shown_frame_times.clear();
    complete_guide_step(cx, "play");
    if (rate == 1.0) {
        // With loaded cleared, load_playback_sound does not take the graph of the last run for the
        // current one, and heard_now follows the clock until a new graph is installed.
        if (has_output(editor)) editor.playback_control.loaded.reset();
        const std::optional<PlayStart> at = play_start(editor, position, source);
        // A Play that waits for a running preparation counts as started, so no second load begins
        // here.
        if (!at || !start_prepared_play(cx, *at)) load_playback_sound(cx);
    } else {
        // Sound is played at normal speed alone, so a graph still running from before is silenced.
        if (has_output(editor)) (void)send_and_flush(cx, audio::EngineCommand::stop());
        // The tick moves the playhead through the record, also without sound.
        if (!editor.playback_sound) editor.playback_sound.emplace();
    }
    set_canvas_playing(cx, true);
    cx.notify();
}

void stop_playback(EditorCx& cx) {
    Editor& editor = cx.editor;
    if (!editor.playing()) return;
    editor.playback.start_instant.reset();
    // A preparation that ends after this must not start the sound. Its result can still be kept
    // for the next Play.
    editor.playback_control.play_waits = false;
    editor.loudness_reading.reset();
    editor.peak_levels = {0, 0};
    editor.shown_frame_times.clear();
    if (has_output(editor)) (void)send_and_flush(cx, audio::EngineCommand::stop());
    if (editor.playback_sound) {
        audio::AudioPlayback& sound = *editor.playback_sound;
        sound.track_levels.clear();
        sound.master_left = 0;
        sound.master_right = 0;
        sound.live_loudness.reset();
    }
    set_canvas_playing(cx, false);
    // Makes the next request render the resting frame even if its key equals the last one.
    forget_monitor_frame(editor);
    cx.notify();
}

// Needs an active document and an engine, since both are read without a check. The job works on a
// clone of the project and so does not depend on later edits.
SoundRequest playback_sound_request(const Editor& editor, bool plays_source, Time from) {
    const OpenDocument& tab = *editor.active_document();
    return SoundRequest{.source = tab.source,
                        .project = document::clone_project(tab.project()),
                        .cache = tab.media_cache,
                        .rate = editor.playback_sound->engine->sample_rate(),
                        .block_frames = editor.playback_control.block_frames,
                        .feeder = editor.playback_sound->feeder,
                        .plays_source = plays_source,
                        .from = from};
}

// The service's build function is looked up now and taken along, so the job itself does not touch
// the app. It moves the request out when it runs, so it is good for one call.
std::function<SoundResult()> playback_sound_job(EditorCx& cx, SoundRequest request) {
    const auto* services = cx.app().try_global<PlaybackSoundServices>();
    return [build = services ? services->build : nullptr, request = std::move(request)]() mutable {
        return build ? build(std::move(request)) : build_playback_sound_job(std::move(request));
    };
}

void load_playback_sound(EditorCx& cx) {
    Editor& editor = cx.editor;
    PlaybackControl& control = editor.playback_control;
    // A change during a load is not lost: finish_sound_load compares the keys and starts the next
    // one.
    if (control.load_in_flight) return;
    // Comes before the request, which reads the engine's sample rate and the block size set here.
    ensure_output(cx);
    const std::optional<LoadKey> key = current_sound_key(editor);
    if (!key || control.loaded == key) return;
    const OpenDocument& tab = *editor.active_document();
    const bool plays_source = editor.playing() && control.plays_source;
    // While playing, the sound is built from where playback is heard now; at rest, from the
    // position of the monitor.
    SoundRequest request = playback_sound_request(
        editor, plays_source,
        editor.playing() ? heard_now(editor, cx.cx.now())
                         : (plays_source ? tab.source->position : tab.playhead));
    control.load_in_flight = true;
    run_in_background(cx, "monitor_sound_task", playback_sound_job(cx, std::move(request)),
                      [key = *key](EditorCx& ecx, SoundResult result) {
                          finish_sound_load(ecx, key, std::move(result));
                      });
}

// Hands a built graph to the engine and starts it if playback is running at normal speed. A failed
// build, a missing output or another active document leaves the present sound as it is.
void install_playback_sound(EditorCx& cx, LoadKey key, SoundResult result) {
    Editor& editor = cx.editor;
    if (!result || !has_output(editor) || !result->graph) return;
    const OpenDocument* tab = editor.active_document();
    // The revision is not compared, so a graph that is one edit behind is still installed and
    // heard until the newer one arrives.
    if (!tab || tab->document_id != key.document) return;
    audio::AudioPlayback& sound = *editor.playback_sound;
    audio::AudioEngine& engine = *sound.engine;
    if (result->rate != engine.sample_rate()) return;
    // Taken before the session and loaded are set below, since both are part of what engine_plays
    // looks at.
    const bool swapping = engine_plays(editor);
    // Playback may have stopped or changed its rate while the graph was being built; the graph is
    // then installed without being started.
    const bool starts = editor.playing() && editor.playback.rate == 1.0;
    // A graph whose first block was mixed ahead starts there, handing that block over at once.
    const bool prerolled = starts && !swapping && result->graph->preroll;
    // A prerolled graph begins at the frame it was mixed for. Otherwise the frame is worked out
    // now, because playback has moved on since the build was asked for.
    const std::uint64_t frame = prerolled ? result->graph->preroll->from
                                          : playback_frame(engine.sample_rate(),
                                                           heard_now(editor, cx.cx.now()));
    // Taken out here because the graph is moved into the command below.
    std::shared_ptr<audio::LevelMeters> meters = result->graph->meters;
    const std::uint64_t latency = result->graph->latency_frames;
    // play_prerolled starts at once, so looping has to be switched off before it. The other path
    // does so after set_graph, where the sound is not started until the end.
    if (prerolled && !engine.send(audio::EngineCommand::set_loop(false, std::nullopt), false))
        return;
    if (!engine.send(prerolled ? audio::EngineCommand::play_prerolled(std::move(result->graph))
                               : audio::EngineCommand::set_graph(std::move(result->graph)),
                     true))
        return;
    // From here on the engine has taken the graph; a refused command returns above and leaves this
    // record unchanged.
    sound.session = audio::EngineSession::Installed;
    sound.meters = std::move(meters);
    sound.meter_keys = std::move(result->meter_keys);
    sound.metered_tracks = std::move(result->metered_tracks);
    sound.installed_latency_frames = latency;
    editor.playback_control.loaded = key;
    if (!starts) {
        // Lets an engine without a device take in the new graph although nothing plays.
        audio::flush_playback_audio(sound, cx.cx.now());
        return;
    }
    // Looping off and the seek come before play, so that the new graph begins at the heard
    // position.
    if (!prerolled && (!engine.send(audio::EngineCommand::set_loop(false, std::nullopt), false) ||
                       !engine.send(audio::EngineCommand::seek(frame), false)))
        return;
    sound.anchor_frame = frame;
    // Swapping graphs during playback carries the loudness measurement on; a new start begins a
    // fresh one.
    if (!swapping || !sound.loudness) {
        sound.loudness.emplace(engine.sample_rate());
        sound.live_loudness.reset();
    }
    // The prerolled command has already started the sound, so it needs just the flush; the other
    // path still has to send play.
    if (prerolled)
        audio::flush_playback_audio(sound, cx.cx.now());
    else
        (void)send_and_flush(cx, audio::EngineCommand::play());
}

// The picture is asked for again in either case, but a playing source keeps its sound, since that
// is reloaded for the program alone.
void follow_document_change(EditorCx& cx) {
    forget_monitor_frame(cx.editor);
    if (cx.editor.playing() && !cx.editor.playback_control.plays_source) load_playback_sound(cx);
}

void finish_sound_load(EditorCx& cx, LoadKey key, SoundResult result) {
    // Cleared first, or the load at the end would return without doing anything.
    cx.editor.playback_control.load_in_flight = false;
    install_playback_sound(cx, key, std::move(result));
    const std::optional<LoadKey> now_needed = current_sound_key(cx.editor);
    // If revision 7 was being loaded and the document is now at 8, 7 is installed and the load of
    // 8 begins. When the key is unchanged nothing more is started, so a failed build is not
    // repeated in a loop.
    if (now_needed && *now_needed != key) load_playback_sound(cx);
}

}  // namespace vantor_app::editor::monitor
