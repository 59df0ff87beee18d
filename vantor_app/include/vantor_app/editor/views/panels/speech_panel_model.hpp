#pragma once
// What the speech and captions panel shows, as plain data: the language button's entry, the
// accuracy entry and its model, the action area's state, the word list's layout, the word at
// the playhead, the counting selection, and a caption row's highlight and time text.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "base/time.hpp"
#include "document/edit/editor_access.hpp"
#include "document/sequence.hpp"
#include "document/speech_words.hpp"

namespace vantor_app::editor {
struct TranscriptionJob;
}

namespace vantor_app::editor::panels {

// The language list's entry the button names: the preference, 0 (find out by itself) for 0
// and for every value above 12, which also run as automatic.
std::size_t speech_language_entry(std::uint8_t preference);
// The accuracy entry: the preference, at most 2.
std::size_t speech_quality_entry(std::uint8_t preference);

enum class SpeechActionKind : std::uint8_t { Transcribe, Downloading, Listening };
struct SpeechAction {
    SpeechActionKind kind = SpeechActionKind::Transcribe;
    // The progress in whole percent, rounded.
    int percent = 0;
};
// Listening while the transcription belongs to the document in view; else Downloading while
// the selected model's download runs (its progress); else Transcribe.
SpeechAction speech_action(const std::optional<TranscriptionJob>& job,
                           document::edit::DocumentId document,
                           std::optional<float> download_progress);

// The word list: a wrapping flow below 160 words, from 160 a 240 px virtual list of rows of 12
// words with 120 px drawn beyond its edges.
inline constexpr std::size_t words_per_row = 12;
inline constexpr std::size_t word_list_from = 160;
inline constexpr float word_list_height = 240;
inline constexpr float word_list_overdraw = 120;
// The caption rows: a column below 50 cues, from 50 a 480 px virtual list with 240 px drawn
// beyond its edges.
inline constexpr std::size_t caption_list_from = 50;
inline constexpr float caption_list_height = 480;
inline constexpr float caption_list_overdraw = 240;
// ceil(count / 12).
std::size_t word_rows(std::size_t count);
// Words first .. end - 1 of row r: 12r .. min(12r + 12, count).
std::pair<std::size_t, std::size_t> word_row_range(std::size_t row, std::size_t count);

// The word being spoken at `seconds`: the last word starting at or before it, when the time is
// before that word's end.
std::optional<std::size_t> current_word(std::span<const document::SpeechWord> words,
                                        double seconds);

// The selection when its last word is in the list; none otherwise.
std::optional<std::pair<std::size_t, std::size_t>> counting_selection(
    const std::optional<std::pair<std::size_t, std::size_t>>& selection, std::size_t count);

// start <= playhead < end, exactly.
bool caption_at_playhead(const document::Caption& caption, base::Time playhead);
// The start's and the end's non-drop-frame timecodes of the frames holding them, two blanks
// apart.
std::string caption_time_text(const document::Caption& caption, document::FrameRate rate);

}  // namespace vantor_app::editor::panels
