/*
 * Edits a sequence through its transcript: one command cuts the selected words out of the
 * timeline, the other writes captions from the spoken words. A cut turns word indices into
 * seconds, then into a frame-aligned range, and applies that one range to clips, captions, markers
 * and transcript so that they stay in step. Both commands change a clone of the tab's project and
 * hand it to commit_edit, so a command that stops early leaves the open project as it was.
 */
#include "vantor_app/editor/commands/transcript_edits.hpp"

#include <algorithm>

#include "base/frame_time.hpp"
#include "document/clip.hpp"
#include "document/edit/editor_access.hpp"
#include "document/edit/ranges.hpp"
#include "interchange/captions_from_words.hpp"
#include "ui/i18n/app_texts.hpp"
#include "vantor_app/editor/commands/navigation.hpp"
#include "vantor_app/editor/state/commit_edit.hpp"

namespace vantor_app::editor {
namespace {

using base::Time;
using ui::AppText;

// Negative seconds are raised to zero before snapping, so the result is not a time before the
// start of the timeline.
Time frame_time(double seconds, document::FrameRate rate) {
    return base::snap_to_frame(rate.num, rate.den,
                               std::max(document::microsecond_time(seconds), Time{}));
}

// The sequence in view of the tab's current step, and its index in the sequence list.
const document::Sequence* sequence_in_view(const OpenDocument& tab, std::size_t& index) {
    // When no sequence matches, index is left at the size of the list, so use it only together
    // with a non-null result.
    const document::Project& project = tab.project();
    const auto& sequences = *project.timeline.sequences;
    for (index = 0; index < sequences.size(); ++index)
        if (sequences[index]->id == project.active) return sequences[index].get();
    return nullptr;
}

// There is no range check: index has to come from sequence_in_view on the project this one was
// cloned from, where the order of sequences is the same.
document::Sequence& sequence_to_edit(document::Project& project, std::size_t index) {
    auto& sequences = document::make_mut(project.timeline.sequences);
    return document::make_mut(sequences[index]);
}

}  // namespace

// The span runs from the start of the first word to the end of the last, plus up to
// cut_pause_seconds of the pause after it, but not into the next word. If the next word starts
// before the last one ends, the outer max keeps the full last word. The final word of the
// transcript has no neighbour to measure against, so its own end is used. An index outside the
// list gives nothing.
std::optional<std::pair<double, double>> selected_words_span(
    std::span<const document::SpokenWord> words, std::size_t first, std::size_t last) {
    if (first >= words.size() || last >= words.size()) return std::nullopt;
    const double end = words[last].e;
    if (last + 1 == words.size()) return std::pair{words[first].s, end};
    return std::pair{words[first].s,
                     std::max(end, std::min(words[last + 1].s, end + cut_pause_seconds))};
}

std::optional<base::TimeRange> words_span_on_timeline(std::pair<double, double> seconds,
                                                      document::FrameRate rate) {
    // Start and length are snapped separately, so the end of the range is their sum and not the
    // snapped end of the words. A negative length becomes zero in frame_time, and a zero length is
    // refused because there would be nothing to cut.
    const Time start = frame_time(seconds.first, rate);
    const Time length = frame_time(seconds.second - seconds.first, rate);
    if (!(Time{} < length)) return std::nullopt;
    return base::TimeRange{start, length};
}

// Closes the gap a cut leaves among the captions. With a cut from 10 to 14, a caption at 15–17
// moves to 11–13, one at 8–12 is shortened to 8–10, one at 12–18 becomes 10–14 and one at 8–20
// becomes 8–16. A caption that ends exactly at 10 is untouched, and one that starts exactly at 14
// moves to 10.
std::vector<document::Caption> captions_after_cut(std::span<const document::Caption> captions,
                                                  base::TimeRange cut) {
    const Time s = cut.start;
    const Time e = cut.end();
    std::vector<document::Caption> kept;
    for (document::Caption caption : captions) {
        if (!(s < caption.end)) {
        } else if (!(caption.start < e)) {
            caption.start = caption.start - cut.duration;
            caption.end = caption.end - cut.duration;
        } else {
            caption.start = std::min(caption.start, s);
            caption.end = e < caption.end ? caption.end - cut.duration : s;
            caption.end = std::max(caption.end, caption.start);
            // A caption that lies wholly inside the cut has shrunk to no length by now and is
            // dropped; 11–13 in the example ends up as 10–10.
            if (caption.end == caption.start) continue;
        }
        kept.push_back(std::move(caption));
    }
    return kept;
}

// Markers inside the cut go with it, and those at or after its end move earlier by its length.
// With a cut from 10 to 14, a marker at 20 moves to 16 and one at 8 stays.
std::vector<document::Marker> markers_after_cut(std::span<const document::Marker> markers,
                                                base::TimeRange cut) {
    std::vector<document::Marker> kept;
    for (document::Marker marker : markers) {
        if (cut.contains(marker.time)) continue;
        if (!(marker.time < cut.end())) marker.time = marker.time - cut.duration;
        kept.push_back(std::move(marker));
    }
    return kept;
}

void remove_selected_words(EditorCx& cx) {
    OpenDocument* tab = cx.editor.active_document();
    const auto selection = cx.editor.transcript_word_selection;
    std::size_t index = 0;
    const document::Sequence* sequence = tab ? sequence_in_view(*tab, index) : nullptr;
    if (!selection || !sequence) return;
    const document::Transcript transcript = document::read_transcript(*sequence);
    const auto seconds = selected_words_span(transcript.words, selection->first, selection->second);
    if (!seconds) return;
    const auto cut = words_span_on_timeline(*seconds, sequence->video.rate);
    if (!cut) return;

    document::Project project = document::clone_project(tab->project());
    document::Sequence& edited = sequence_to_edit(project, index);
    // The clips are cut first because this step can be refused; the message is then reported and
    // the clone is discarded before anything is committed.
    if (const auto extracted =
            document::edit::extract_range(edited, project.timeline.next_id, *cut);
        !extracted) {
        document::edit::report_refused_edit(cx, tab->document_id,
                                            document::edit::edit_error_message(extracted.error()));
        return;
    }
    edited.captions = document::captions_to_shared_list(
        captions_after_cut(document::collect_captions(*edited.captions), *cut));
    std::vector<document::Marker> markers;
    for (const auto& marker : *edited.markers) markers.push_back(*marker);
    std::vector<document::Shared<document::Marker>> moved;
    for (document::Marker& marker : markers_after_cut(markers, *cut))
        moved.push_back(document::share(std::move(marker)));
    edited.markers = document::share_list(std::move(moved));
    document::Transcript words = document::read_transcript_to_edit(edited);
    // Takes the frame-aligned range and not the raw seconds of the words, so the remaining words
    // shift by the same amount as the clips.
    document::remove_transcript_range(words, cut->start.seconds(), cut->end().seconds());
    document::write_transcript(words, edited);

    // The word selection holds indices into the old transcript, so it is cleared once the cut is
    // committed. If the commit fails, both the selection and the playhead stay as they are.
    if (commit_edit(cx, *tab, AppText::step_cut_words, std::move(project), tab->edits.selection)) {
        cx.editor.transcript_word_selection.reset();
        seek(cx, cut->start);
    }
}

// Replaces the whole caption list of the sequence, including captions written by hand. An empty
// transcript returns early and so does not wipe them.
void captions_from_transcript(EditorCx& cx) {
    OpenDocument* tab = cx.editor.active_document();
    std::size_t index = 0;
    const document::Sequence* sequence = tab ? sequence_in_view(*tab, index) : nullptr;
    if (!sequence) return;
    const document::Transcript transcript = document::read_transcript(*sequence);
    if (transcript.words.empty()) return;
    const document::SpeechSegment segment = interchange::segment_of(transcript);
    std::vector<document::Caption> captions = interchange::captions_from_words(
        std::span(&segment, 1), sequence->video.rate.num, sequence->video.rate.den);
    // The stable sort orders captions by start time and leaves those with the same start in the
    // order they were produced.
    std::stable_sort(
        captions.begin(), captions.end(),
        [](const document::Caption& a, const document::Caption& b) { return a.start < b.start; });
    // Limited to the largest 32-bit value before the conversion, which would otherwise wrap; taken
    // here because the list is moved away below.
    const auto count = std::uint32_t(std::min<std::size_t>(captions.size(), UINT32_MAX));

    document::Project project = document::clone_project(tab->project());
    sequence_to_edit(project, index).captions =
        document::captions_to_shared_list(std::move(captions));
    if (commit_edit(cx, *tab, AppText::step_transcribe, std::move(project), tab->edits.selection))
        cx.show_toast(ui::app_texts.plural(ui::AppPlurals::captions_written, count));
}

}  // namespace vantor_app::editor
