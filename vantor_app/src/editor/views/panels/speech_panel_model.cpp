/*
 * Turns stored preferences, transcription state and word timings into the indices, ranges and text
 * a panel can draw. The functions keep no state and can be called in any order. Words are
 * addressed by their index in the word list, and rows are slices of that same index range.
 */
#include "vantor_app/editor/views/panels/speech_panel_model.hpp"

#include <algorithm>
#include <cmath>

#include "base/timecode.hpp"
#include "vantor_app/editor/state/editor.hpp"

namespace vantor_app::editor::panels {

// Above 12 this falls back to entry 0, whereas the quality entry stops at 2: a preference of 200
// gives 0 here and 2 there.
std::size_t speech_language_entry(std::uint8_t preference) {
    return preference > 12 ? 0 : preference;
}

std::size_t speech_quality_entry(std::uint8_t preference) {
    return std::min<std::size_t>(preference, 2);
}

namespace {

int whole_percent(float progress) {
    return int(std::lround(std::clamp(progress, 0.0f, 1.0f) * 100));
}

}  // namespace

SpeechAction speech_action(const std::optional<TranscriptionJob>& job,
                           document::edit::DocumentId document,
                           std::optional<float> download_progress) {
    // A job for another document is passed over, so a download or the default action can still
    // show.
    if (job && job->document == document)
        return {SpeechActionKind::Listening, whole_percent(job->progress)};
    if (download_progress)
        return {SpeechActionKind::Downloading, whole_percent(*download_progress)};
    return {};
}

std::size_t word_rows(std::size_t count) {
    return (count + words_per_row - 1) / words_per_row;
}

// The range is half-open; a row past the end gives {count, count}, which is empty.
std::pair<std::size_t, std::size_t> word_row_range(std::size_t row, std::size_t count) {
    const std::size_t first = std::min(row * words_per_row, count);
    return {first, std::min(first + words_per_row, count)};
}

std::optional<std::size_t> current_word(std::span<const document::SpeechWord> words,
                                        double seconds) {
    // Needs the words sorted by start. With words at 1.0 to 1.4 and 2.0 to 2.5, 1.2 gives index 0
    // and 1.7 falls in the gap.
    const auto after = std::ranges::upper_bound(words, seconds, {}, &document::SpeechWord::start);
    if (after == words.begin()) return std::nullopt;
    const std::size_t k = std::size_t(after - words.begin());
    if (!(seconds < words[k - 1].end)) return std::nullopt;
    return k - 1;
}

std::optional<std::pair<std::size_t, std::size_t>> counting_selection(
    const std::optional<std::pair<std::size_t, std::size_t>>& selection, std::size_t count) {
    // Both ends are inclusive, so with 5 words {2, 4} stays and {2, 5} is dropped whole.
    if (!selection || selection->second >= count || selection->first > selection->second)
        return std::nullopt;
    return selection;
}

bool caption_at_playhead(const document::Caption& caption, base::Time playhead) {
    return caption.start <= playhead && playhead < caption.end;
}

std::string caption_time_text(const document::Caption& caption, document::FrameRate rate) {
    const auto code = [&](base::Time t) {
        return base::format_timecode(base::time_to_frames(rate.num, rate.den, t, false), rate.num,
                                     rate.den, false);
    };
    return code(caption.start) + "  " + code(caption.end);
}

}  // namespace vantor_app::editor::panels
