#pragma once
// Editing by transcript: cutting the time of the selected words out of the sequence in view, and
// rebuilding its captions from the stored transcript. The rules are plain functions; the two
// bodies run in one editor update on the tab in view.

#include <cstddef>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "base/time.hpp"
#include "document/frame_rate.hpp"
#include "document/sequence.hpp"
#include "document/transcript.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor {

// The pause after the last selected word that the cut takes along, at most.
inline constexpr double cut_pause_seconds = 1.0;

// Seconds from the first selected word's start to the last one's end, extended over the pause
// after it by at most a second and never into the next word. None when either index is past the
// words.
std::optional<std::pair<double, double>> selected_words_span(
    std::span<const document::SpokenWord> words, std::size_t first, std::size_t last);

// The span on the timeline: its start and its length each as whole microseconds (a negative
// start as 0) on the nearest frame. None when the length rounds to no time.
std::optional<base::TimeRange> words_span_on_timeline(std::pair<double, double> seconds,
                                                      document::FrameRate rate);

// The captions after [start, end) was cut out: those before stay, those after move earlier by
// its length, those across it lose the part inside (ending at the start when they ended inside),
// and those left without length go.
std::vector<document::Caption> captions_after_cut(std::span<const document::Caption> captions,
                                                  base::TimeRange cut);

// The markers after the cut: those inside [start, end) go, those at or after the end move
// earlier by its length.
std::vector<document::Marker> markers_after_cut(std::span<const document::Marker> markers,
                                                base::TimeRange cut);

// "words-cut": the selected words' span cut out of the sequence in view (lifted, the gap
// closed), its captions, markers and transcript following, as "Cut out words"; then no word is
// selected and the playhead seeks to the cut. A selection past the words, an empty transcript or
// a span of no frames change nothing.
void remove_selected_words(EditorCx& cx);

// "words-captions": the sequence's captions replaced by those built from its transcript's words
// at its frame rate, as "Transcribe", with the toast "{n} captions written".
void captions_from_transcript(EditorCx& cx);

}  // namespace vantor_app::editor
