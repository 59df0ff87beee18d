#include "vantor_app/editor/commands/inspector_edit.hpp"

#include <optional>

#include "document/edit/edit_error.hpp"
#include "document/history/commit.hpp"
#include "vantor_app/editor/commands/frame.hpp"

namespace vantor_app::editor {
namespace {

namespace doc = document;

struct Found {
    doc::ClipBody* body = nullptr;
    base::Time start;
};

// The clip of the sequence in view of `project`, taken for changing down its path.
std::optional<doc::edit::EditError> find_for_edit(doc::Project& project, std::uint64_t id,
                                                  Found& found) {
    const auto& sequences = *project.timeline.sequences;
    for (std::size_t s = 0; s < sequences.size(); ++s) {
        if (sequences[s]->id != project.active) continue;
        for (const bool audio : {false, true}) {
            const doc::TrackList& tracks =
                audio ? sequences[s]->audio_tracks : sequences[s]->video_tracks;
            for (std::size_t t = 0; t < tracks->size(); ++t) {
                const doc::Track& track = *(*tracks)[t];
                for (auto it = track.clips.begin(); it != track.clips.end(); ++it) {
                    if ((*it)->id != id) continue;
                    if (track.locked) return doc::edit::EditError::Locked;
                    const base::Time start = (*it).start();
                    doc::Sequence& sequence =
                        doc::make_mut(doc::make_mut(project.timeline.sequences)[s]);
                    doc::TrackList& list = audio ? sequence.audio_tracks : sequence.video_tracks;
                    doc::Track& edited = doc::make_mut(doc::make_mut(list)[t]);
                    found = {&edited.clips.edit_body(it.index()), start};
                    return std::nullopt;
                }
            }
        }
        break;
    }
    return doc::edit::EditError::Nothing;
}

}  // namespace

void edit_clip_in_view(EditorCx& cx, std::uint64_t clip, ui::AppText label, CommitForm form,
                       ClipChange change) {
    OpenDocument* tab = cx.editor.active_document();
    if (!tab) return report_refusal(cx, ui::app_texts(ui::AppText::nothing_to_change));
    doc::Project project = doc::clone_project(tab->project());
    Found found;
    if (const auto error = find_for_edit(project, clip, found))
        return report_refusal(cx, *error == doc::edit::EditError::Locked
                                      ? ui::app_texts(ui::AppText::track_locked)
                                      : ui::app_texts(ui::AppText::nothing_to_change));
    change(*found.body, found.start);
    const auto result =
        form == CommitForm::WithSelection
            ? doc::history::commit_history_step(tab->edits, label, std::move(project),
                                                tab->edits.selection, cx.now())
            : doc::history::commit_history_step_keep_selection(tab->edits, label,
                                                               std::move(project), cx.now());
    if (const auto* refused = std::get_if<doc::history::Refused>(&result))
        return report_refusal(cx, refused->message);
    if (std::get<doc::history::Committed>(result).changed)
        document_changed(cx, tab->document_id);
    else
        cx.notify();
}

}  // namespace vantor_app::editor
