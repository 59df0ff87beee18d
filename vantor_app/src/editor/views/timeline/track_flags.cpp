/*
 * Flips one flag of one track and records the change as a history step. The edit is made on a
 * clone of the active document's project, and that clone then goes to the history commit together
 * with the current selection. A missing track or a refused commit ends in a report to the user,
 * and only a successful commit announces that the document changed.
 */
#include "vantor_app/editor/views/timeline/track_flags.hpp"

#include "document/edit/editor_access.hpp"
#include "ui/i18n/app_texts.hpp"

namespace vantor_app::editor {
namespace {

ui::AppText step_label(TrackFlag flag) {
    switch (flag) {
        case TrackFlag::Muted:
            return ui::AppText::step_track_visibility;
        case TrackFlag::Solo:
            return ui::AppText::step_solo;
        case TrackFlag::Locked:
            break;
    }
    return ui::AppText::step_track_lock;
}

// The track in the project's active sequence, copied on write down its path; null when absent.
document::Track* editable_track(document::Project& project, std::uint64_t id) {
    // Ids are compared on the shared data first, so a track that is not found causes no copying at
    // all.
    const auto& sequences = *project.timeline.sequences;
    for (std::size_t s = 0; s < sequences.size(); ++s) {
        if (sequences[s]->id != project.active) continue;
        for (const bool audio : {false, true}) {
            const auto& tracks = audio ? sequences[s]->audio_tracks : sequences[s]->video_tracks;
            for (std::size_t t = 0; t < tracks->size(); ++t) {
                if ((*tracks)[t]->id != id) continue;
                // Each level is made mutable from the outside in: sequence list, sequence, track
                // list, track. The references taken above may still point at the old shared data
                // afterwards, so from here on only the positions s and t and the audio choice are
                // used.
                document::Sequence& sequence =
                    document::make_mut(document::make_mut(project.timeline.sequences)[s]);
                document::TrackList& list = audio ? sequence.audio_tracks : sequence.video_tracks;
                return &document::make_mut(document::make_mut(list)[t]);
            }
        }
    }
    return nullptr;
}

}  // namespace

void toggle_track_flag(EditorCx& cx, std::uint64_t track, TrackFlag flag) {
    OpenDocument* doc = cx.editor.active_document();
    if (!doc) return;
    const DocumentId id = doc->document_id;
    document::Project project = document::clone_project(doc->project());
    document::Track* edited = editable_track(project, track);
    if (!edited)
        return document::edit::report_refused_edit(cx, id,
                                                   ui::app_texts(ui::AppText::nothing_to_change));
    // Binds to the field inside the clone, so the flip below changes nothing in the open document.
    bool& field = flag == TrackFlag::Muted  ? edited->muted
                  : flag == TrackFlag::Solo ? edited->solo
                                            : edited->locked;
    field = !field;
    const auto result = document::history::commit_history_step(
        doc->edits, step_label(flag), std::move(project), doc->edits.selection, cx.now());
    if (const auto* refused = std::get_if<document::history::Refused>(&result))
        return document::edit::report_refused_edit(cx, id, refused->message);
    cx.document_changed(id);
}

}  // namespace vantor_app::editor
