/*
 * Moves the playhead of the source or the sequence, whichever the monitor shows. Commands work out
 * a target time and hand it to seek, which snaps it to a frame, stores it, restarts the playback
 * clock from it and tells the sound engine; playhead_to_clip alone writes the sequence playhead
 * directly. Steps and jumps to cuts or to the end stop playback first, while shuttling restarts it
 * at a new rate. The typed timecode has its own short life: an entry is stored on the editor, then
 * confirmed or blurred, and closed either way.
 */
#include "vantor_app/editor/commands/navigation.hpp"

#include <algorithm>
#include <limits>

#include "base/frame_time.hpp"
#include "base/utf8.hpp"
#include "document/edit/lookups.hpp"
#include "document/transcript.hpp"
#include "ui/i18n/app_texts.hpp"
#include "vantor_app/editor/state/command_frame.hpp"
#include "vantor_app/editor/state/monitor/playback.hpp"

namespace vantor_app::editor {

namespace {

using base::Time;

// Null when no project is active or the project has no active sequence; callers check for both at
// once.
const document::Sequence* sequence_in_view(const Editor& editor) {
    const document::Project* project = active_project(editor);
    return project ? active_sequence(*project) : nullptr;
}

// The playhead the monitor shows: the source's with the source flag set (none when no source
// is loaded), else the sequence's.
Time* current_playhead(OpenDocument& tab) {
    if (!tab.source_shown) return &tab.playhead;
    return tab.source ? &tab.source->position : nullptr;
}

void send_engine_seek(EditorCx& cx, Time t) {
    if (!cx.editor.playback_sound || !cx.editor.playback_sound->engine) return;
    audio::AudioPlayback& sound = *cx.editor.playback_sound;
    const std::uint64_t sample = seek_sample(sound.engine->sample_rate(), t);
    // The anchor moves only if the engine took the command. Otherwise it would name a sample the
    // engine was never sent to.
    if (!sound.engine->send(audio::EngineCommand::seek(sample), false)) return;
    sound.anchor_frame = sample;
    audio::flush_playback_audio(sound, cx.cx.now());
}

// A stopped player counts as rate 0, so the first press starts at normal speed in the chosen
// direction. While running, the position reached so far is stored through seek before
// start_playback brings in the new rate, so that the time already played is measured at the old
// one.
void shuttle(EditorCx& cx, bool forward) {
    Editor& editor = cx.editor;
    const bool running = editor.playing();
    if (running) seek(cx, monitor::clock_position(editor.playback, cx.cx.now()));
    monitor::start_playback(cx, shuttle_rate(running ? editor.playback.rate : 0, forward));
}

// Focus goes back to the editor only on request: after a blur it already belongs to something else
// and must not be pulled away.
void close_timecode_entry(EditorCx& cx, bool refocus) {
    cx.editor.timecode_entry.reset();
    if (refocus) cx.editor.focus_request = true;
    cx.notify();
}

}  // namespace

// Returns the start and end of each clip on the video and audio tracks, in ascending order without
// repeats. Video clips at 0-2 and 2-5 over an audio clip at 0-5 give 0, 2, 5. The sort has to come
// before unique, which drops only neighbouring duplicates, and go_to_edit needs the order for its
// binary searches.
std::vector<Time> cut_points(const document::Sequence& sequence) {
    std::vector<Time> points;
    for (const document::TrackList* tracks : {&sequence.video_tracks, &sequence.audio_tracks})
        for (const auto& track : **tracks)
            for (const document::ClipRef clip : track->clips) {
                points.push_back(clip.start());
                points.push_back(clip.end());
            }
    std::ranges::sort(points);
    points.erase(std::ranges::unique(points).begin(), points.end());
    return points;
}

// Repeated presses in one direction give 1, 2, 4, 8 and then stay at 8, with the same steps
// negated for backward. A press against the running direction does not slow down gradually:
// forward from -4 gives 1.
double shuttle_rate(double running, bool forward) {
    if (forward) return running <= 0 ? 1.0 : std::min(running * 2, 8.0);
    return running >= 0 ? -1.0 : std::max(running * 2, -8.0);
}

// Counts in whole frames from the playhead, or from frame 0 when there is none, and never lands
// before 0. At 25 frames a second, one step on from frame 10 gives frame 11, or 0.44 s, while ten
// steps back from frame 3 give 0.
Time frame_step_target(document::FrameRate rate, std::optional<Time> playhead, std::int64_t n) {
    const std::int64_t current =
        playhead ? base::time_to_frames(rate.num, rate.den, *playhead, true) : 0;
    std::int64_t next = 0;
    // A sum beyond the 64-bit range is pinned to the end it was heading for, since signed overflow
    // would be undefined behaviour.
    if (__builtin_add_overflow(current, n, &next))
        next = n > 0 ? std::numeric_limits<std::int64_t>::max() : 0;
    return base::frames_to_time(rate.num, rate.den, std::max<std::int64_t>(next, 0));
}

// Times at or before zero map to sample 0, because a negative count cast to unsigned would become
// a huge position. At 48000 samples a second, 2 s gives sample 96000.
std::uint64_t seek_sample(std::uint32_t sample_rate, Time t) {
    if (t <= Time{}) return 0;
    return static_cast<std::uint64_t>(base::time_to_samples(t, sample_rate));
}

// Surrounding white space is ignored, a parse failure is handed on to the caller, and a negative
// frame count becomes 0.
std::expected<Time, base::TimecodeError> timecode_entry_time(const document::VideoFormat& format,
                                                             std::string_view text) {
    const auto frames = base::parse_timecode(base::trim_white_space(text), format.rate.num,
                                             format.rate.den, format.drop_frame);
    if (!frames) return std::unexpected(frames.error());
    return base::frames_to_time(format.rate.num, format.rate.den,
                                std::max<std::int64_t>(*frames, 0));
}

std::string timecode_entry_text(const document::Sequence& sequence, Time playhead) {
    const document::VideoFormat& format = sequence.video;
    const std::int64_t frames =
        base::time_to_frames(format.rate.num, format.rate.den, playhead, false);
    return base::format_timecode(frames, format.rate.num, format.rate.den, format.drop_frame);
}

// A negative time is raised to zero before it is snapped. With the source flag set but no source
// loaded there is no playhead to write, yet the clock and the engine are still moved.
void seek(EditorCx& cx, Time t) {
    Editor& editor = cx.editor;
    const Time snapped = snap_to_frame(editor, t < Time{} ? Time{} : t);
    OpenDocument* tab = editor.active_document();
    if (!tab) return;
    if (Time* playhead = current_playhead(*tab)) *playhead = snapped;
    if (editor.playing()) {
        // The clock counts from this pair, so both are replaced together. With only the playhead
        // changed, playback would carry on from the old position.
        editor.playback.start_instant = cx.cx.now();
        editor.playback.start_position = snapped;
    }
    send_engine_seek(cx, snapped);
    cx.notify();
}

void on_source_scrub(EditorCx& cx, double seconds) {
    seek(cx, base::time_from_seconds(1000, seconds));
}

void step_frames(EditorCx& cx, std::int64_t n) {
    // Playback stops before the playhead is read, so that the step starts from a playhead at rest.
    monitor::stop_playback(cx);
    OpenDocument* tab = cx.editor.active_document();
    const document::Sequence* sequence = sequence_in_view(cx.editor);
    if (!tab || !sequence) return;
    const Time* playhead = current_playhead(*tab);
    seek(cx, frame_step_target(sequence->video.rate,
                               playhead ? std::optional(*playhead) : std::nullopt, n));
}

// The search leaves out a cut exactly under the playhead, so repeated presses keep moving. With
// cuts at 0, 2 and 5 and the playhead at 2, next goes to 5 and previous to 0. Past the last or
// before the first cut the playhead stays put, though playback has stopped.
void go_to_edit(EditorCx& cx, bool next) {
    monitor::stop_playback(cx);
    const OpenDocument* tab = cx.editor.active_document();
    const document::Sequence* sequence = sequence_in_view(cx.editor);
    if (!tab || !sequence) return;
    const std::vector<Time> points = cut_points(*sequence);
    const Time reference = tab->playhead;
    std::optional<Time> target;
    if (next) {
        const auto after = std::ranges::upper_bound(points, reference);
        if (after != points.end()) target = *after;
    } else {
        const auto at = std::ranges::lower_bound(points, reference);
        if (at != points.begin()) target = *std::prev(at);
    }
    if (target) seek(cx, *target);
}

void go_to_end(EditorCx& cx) {
    monitor::stop_playback(cx);
    const document::Sequence* sequence = sequence_in_view(cx.editor);
    seek(cx, sequence ? document::Sequence::duration(sequence->video_tracks, sequence->audio_tracks)
                      : Time{});
}

// A mark that is not set leaves the playhead where it is. Playback is not stopped here; if it
// runs, seek makes it continue from the mark.
void go_to_mark(EditorCx& cx, bool out) {
    const OpenDocument* tab = cx.editor.active_document();
    if (!tab) return;
    std::optional<Time> target;
    if (tab->source_shown) {
        if (tab->source) target = out ? tab->source->out : tab->source->in;
    } else if (const document::Sequence* sequence = sequence_in_view(cx.editor);
               sequence && sequence->in_out) {
        target = out ? sequence->in_out->end() : sequence->in_out->start;
    }
    if (target) seek(cx, *target);
}

void on_shuttle_back(EditorCx& cx) {
    shuttle(cx, false);
}

void on_shuttle_forward(EditorCx& cx) {
    shuttle(cx, true);
}

void on_timecode_edit_start(EditorCx& cx) {
    const OpenDocument* tab = cx.editor.active_document();
    const document::Sequence* sequence = sequence_in_view(cx.editor);
    if (!tab || !sequence) return;
    namespace kit = platform::kit;
    namespace pui = platform::ui;
    const std::string text = timecode_entry_text(*sequence, tab->playhead);
    pui::Entity<kit::TextInputState> input = kit::TextInputState::create(cx.window, cx.app());
    (void)cx.app().update(input,
                          [&](kit::TextInputState& state, pui::Context<kit::TextInputState>& c) {
                              state.set_text(text, c);
                          });
    // The handlers run after this function has returned, so they capture just the event and build
    // a fresh EditorCx from what they are given.
    const auto on = [](TimecodeEntryEvent event) {
        return [event](Editor& editor, auto, const auto&, pui::Window& window,
                       pui::Context<Editor>& context) {
            EditorCx ecx(editor, window, context);
            apply_timecode_entry(ecx, event);
        };
    };
    TimecodeEntry entry{input, {}};
    entry.subscriptions.push_back(cx.cx.subscribe_in<kit::TextInputState::PressEnter>(
        input, cx.window, on(TimecodeEntryEvent::Confirm)));
    entry.subscriptions.push_back(cx.cx.subscribe_in<kit::TextInputState::Blur>(
        input, cx.window, on(TimecodeEntryEvent::Blur)));
    // The entry is stored before the input takes focus, so an event from the input finds it in
    // place.
    cx.editor.timecode_entry = std::move(entry);
    cx.app().read(input).focus(cx.window);
    cx.notify();
}

// Confirming seeks to the typed time, or shows a message when it does not parse, and closes the
// entry in both cases. A blur discards the text.
void apply_timecode_entry(EditorCx& cx, TimecodeEntryEvent event) {
    // Once the entry is closed, a late event from its input, such as a blur after Enter, does
    // nothing.
    if (!cx.editor.timecode_entry) return;
    if (event == TimecodeEntryEvent::Blur) return close_timecode_entry(cx, false);
    const std::string text = cx.app().read(cx.editor.timecode_entry->input).text();
    if (const document::Sequence* sequence = sequence_in_view(cx.editor)) {
        const auto target = timecode_entry_time(sequence->video, text);
        if (target)
            seek(cx, *target);
        else
            cx.show_toast(ui::app_texts(ui::AppText::go_to_time_invalid));
    }
    close_timecode_entry(cx, true);
}

// Extending keeps the first word of the present selection as the anchor and orders the pair. From
// words 3 to 5, extending to 8 selects 3 to 8, and extending to 1 selects 1 to 3. An index past
// the last word is ignored.
void on_transcript_word_click(EditorCx& cx, std::uint64_t index, bool extend) {
    const document::Sequence* sequence = sequence_in_view(cx.editor);
    if (!cx.editor.active_document() || !sequence) return;
    const document::Transcript transcript = document::read_transcript(*sequence);
    if (index >= transcript.words.size()) return;
    const Time start = base::time_from_seconds(1'000'000, transcript.words[index].s);
    auto& selection = cx.editor.transcript_word_selection;
    const std::size_t i = index;
    if (extend && selection)
        selection = std::pair{std::min(selection->first, i), std::max(selection->first, i)};
    else
        selection = std::pair{i, i};
    seek(cx, start);
}

void playhead_to_clip(EditorCx& cx, std::uint64_t clip, bool end) {
    OpenDocument* tab = cx.editor.active_document();
    if (tab) {
        const document::Sequence* sequence = active_sequence(tab->project());
        const std::optional<document::ClipRef> found =
            sequence
                ? document::edit::find_clip(sequence->video_tracks, sequence->audio_tracks, clip)
                : std::nullopt;
        if (found) {
            const document::FrameRate rate = sequence->video.rate;
            const Time frame = Time::normalize(rate.den, rate.num);
            // A clip's end is the first moment after it, so its last picture starts one frame
            // earlier. At 25 frames a second a clip from 2 s to 5 s gives 4.96 s. For a clip
            // shorter than a frame, the max below holds the playhead at the start.
            const Time last = found->end() - frame;
            tab->playhead = !end ? found->start() : std::max(last, found->start());
        }
        // The monitor turns to the sequence even when the clip is not found.
        tab->source_shown = false;
    }
    cx.notify();
}

}  // namespace vantor_app::editor
