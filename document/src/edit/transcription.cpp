/*
 * Puts a finished transcription into its sequence as one history step. All changes are made on a
 * copy of the current project, and the document takes them over only at the commit. The result
 * names its document and sequence by id, and both are looked up again here because either may be
 * gone by then.
 */
#include "document/edit/transcription.hpp"

#include <algorithm>

#include "document/doc_texts.hpp"

namespace document::edit {

using base::Time;

namespace {

// The existing cues that do not overlap the new ones' span, then the new ones, sorted.
std::vector<Caption> merged_captions(const Sequence& sequence, std::vector<Caption> added) {
    std::vector<Caption> cues = collect_captions(*sequence.captions);
    if (!added.empty()) {
        // Takes the first and last new cue as the whole span, so they must arrive in time order.
        // For a span of 5 to 9, an old cue at 4 to 6 goes, while those at 3 to 5 and 9 to 11 only
        // touch it and stay. Old cues in gaps between new ones go too.
        const Time from = added.front().start;
        const Time to = added.back().end;
        std::erase_if(cues, [&](const Caption& c) { return from < c.end && c.start < to; });
    }
    cues.insert(cues.end(), std::make_move_iterator(added.begin()),
                std::make_move_iterator(added.end()));
    sort_spans(cues);
    return cues;
}

}  // namespace

bool apply_transcription_result(EditorAccess& editor, ui::AppText label,
                                TranscriptionResult result) {
    history::DocumentEdits* document = editor.document(result.document);
    // A missing document ends the call without a report.
    if (!document) return false;
    Project project = clone_project(document->history.current_document());
    const auto& list = *project.timeline.sequences;
    const auto found = std::find_if(list.begin(), list.end(),
                                    [&](const auto& s) { return s->id == result.sequence; });
    if (found == list.end()) {
        report_refused_edit(editor, result.document, doc_texts(DocText::transcribed_sequence_gone));
        return false;
    }
    // Kept as an index because the iterator belongs to the read-only list.
    const auto index = static_cast<std::size_t>(found - list.begin());
    Sequence& sequence = make_mut(make_mut(project.timeline.sequences)[index]);
    sequence.captions =
        captions_to_shared_list(merged_captions(sequence, std::move(result.captions)));
    sanitize_transcript(result.transcript);
    write_transcript(result.transcript, sequence);

    const auto committed = history::commit_history_step(*document, label, std::move(project),
                                                        document->selection, editor.now());
    if (const auto* refused = std::get_if<history::Refused>(&committed)) {
        report_refused_edit(editor, result.document, refused->message);
        return false;
    }
    const bool changed = std::get<history::Committed>(committed).changed;
    // A commit that changes nothing sends no notice and returns false, so false does not always
    // mean a refusal.
    if (changed) editor.document_changed(result.document);
    return changed;
}

}  // namespace document::edit
