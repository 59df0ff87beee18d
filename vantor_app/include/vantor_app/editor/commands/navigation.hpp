#pragma once
// Moving the playhead of the tab in view: the one seek every move goes through, frame steps,
// the previous and next cut, the end, the In and Out marks, the shuttle keys, the monitor's
// typed timecode, a word of the transcript and a clip's edge. None changes the project; each
// draws the editor again. The frame grid is the rate of the sequence in view, also while the
// source monitor is shown. Main thread, inside an update of the editor.

#include <cstdint>
#include <expected>
#include <optional>
#include <string_view>
#include <vector>

#include "base/time.hpp"
#include "base/timecode.hpp"
#include "document/sequence.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor {

// The start and end of every clip on every track, ascending without repeats.
std::vector<base::Time> cut_points(const document::Sequence& sequence);

// The shuttle's next rate from the running one (0 when stopped): 1 (or -1) when it runs the other
// way or stands, else twice the rate up to 8 (or down to -8).
double shuttle_rate(double running, bool forward);

// n frames on from the frame nearest to the playhead (frame 0 without one), never before 0.
base::Time frame_step_target(document::FrameRate rate, std::optional<base::Time> playhead,
                             std::int64_t n);

// The engine's sample at t: round(rate x seconds), a negative time counting as 0.
std::uint64_t seek_sample(std::uint32_t sample_rate, base::Time t);

// The frame a typed timecode names at the sequence's rate and numbering, as a time (a negative
// count giving 0); the reader's error when it names none.
std::expected<base::Time, base::TimecodeError> timecode_entry_time(
    const document::VideoFormat& format, std::string_view text);

// The text the timecode entry opens with: the frame holding the time (rounded down).
std::string timecode_entry_text(const document::Sequence& sequence, base::Time playhead);

// The playhead the monitor shows moves to t on the frame grid (a negative t giving 0): the source
// playhead with a source shown, else the sequence's; with the source flag set and no source
// loaded nothing is written. A running clock restarts there; an open sound engine is sent an
// uncounted seek (a refusal is ignored) and flushed. Draws again.
void seek(EditorCx& cx, base::Time t);

// The source monitor's position slider: seeks to the second rounded to the millisecond.
void on_source_scrub(EditorCx& cx, double seconds);

// Stops playback, then moves by n frames from the nearest frame of the playhead shown (0
// without one), never below frame 0. Nothing without a sequence in view.
void step_frames(EditorCx& cx, std::int64_t n);

// Stops playback, then seeks to the first cut strictly after the sequence playhead (next) or the
// last strictly before it; nothing without one.
void go_to_edit(EditorCx& cx, bool next);

// Stops playback, then seeks to the sequence's length (0 without a sequence in view).
void go_to_end(EditorCx& cx);

// Seeks to the source's In or Out with the source shown, else to the sequence range's start or
// end; nothing when that mark is not set. Playback goes on.
void go_to_mark(EditorCx& cx, bool out);

// The shuttle keys (j and l): a running playback first seeks to where its clock is, then
// playback starts at the next shuttle rate.
void on_shuttle_back(EditorCx& cx);
void on_shuttle_forward(EditorCx& cx);

// Opens the monitor's timecode entry on the sequence playhead's frame, focused, replacing any
// entry before it. Nothing without a sequence in view.
void on_timecode_edit_start(EditorCx& cx);

// What the entry reports: Enter applies it, losing the focus closes it.
enum class TimecodeEntryEvent : std::uint8_t { Confirm, Blur };
// Confirm: the text, trimmed, is read at the sequence's rate; a time the sequence cannot show
// toasts "That is not a time this sequence can show." and leaves the playhead, otherwise the
// playhead seeks there; either way the entry closes and the editor takes the keyboard again.
// Blur: the entry closes.
void apply_timecode_entry(EditorCx& cx, TimecodeEntryEvent event);

// Selects the word, or with `extend` and a selection, selects from the selection's first word
// to this one; then seeks to its start. Playback goes on.
void on_transcript_word_click(EditorCx& cx, std::uint64_t index, bool extend);

// Sets the sequence playhead directly (no frame grid, no clock or engine) to the clip's start, or
// with `end` one frame before its end but not before its start, and shows the sequence. Without
// a tab only draws again.
void playhead_to_clip(EditorCx& cx, std::uint64_t clip, bool end);

}  // namespace vantor_app::editor
