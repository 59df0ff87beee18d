/*
 * Turns a change to one clip, track or transition of the active tab into one history step. The
 * entry points clone a project, find the target in the clone, let the caller's callback alter it
 * there and hand the clone to commit_in_view, so a refusal on the way leaves the tab's project as
 * it was. Clip edits meet in edit_clip_of, while track and transition edits search the active
 * sequence by id themselves. The CommitForm is passed along to the end and decides how the
 * selection, refusals and change notices are treated.
 */
#include "vantor_app/editor/commands/inspector_edit.hpp"

#include <algorithm>
#include <utility>
#include <variant>

#include "document/edit/project_access.hpp"
#include "document/edit/transitions.hpp"
#include "document/history/commit.hpp"
#include "vantor_app/editor/state/command_frame.hpp"

namespace vantor_app::editor {

namespace doc = document;

void refuse_in_view(EditorCx& cx, DocumentId document, CommitForm form, std::string_view message) {
    if (form == CommitForm::WithSelection)
        doc::edit::report_refused_edit(cx, document, message);
    else
        cx.show_toast(message);
}

void refuse_in_view(EditorCx& cx, DocumentId document, CommitForm form,
                    doc::edit::EditError error) {
    refuse_in_view(cx, document, form, doc::edit::edit_error_message(error));
}

// Returns true only when the history step changed something. A refusal and a commit without effect
// both give false, and of these two only the refusal is reported.
bool commit_in_view(EditorCx& cx, OpenDocument& tab, ui::AppText label, CommitForm form,
                    doc::Project copy) {
    const DocumentId id = tab.document_id;
    const doc::history::CommitResult result =
        form == CommitForm::WithSelection
            ? doc::history::commit_history_step(tab.edits, label, std::move(copy),
                                                tab.edits.selection, cx.now())
            : doc::history::commit_history_step_keep_selection(tab.edits, label, std::move(copy),
                                                               cx.now());
    if (const auto* refused = std::get_if<doc::history::Refused>(&result)) {
        refuse_in_view(cx, id, form, refused->message);
        return false;
    }
    const bool changed = std::get<doc::history::Committed>(result).changed;
    // With WithSelection the tab's selection goes into the history call too, so the document is
    // announced as changed even if changed is false. The other form stays quiet after a commit
    // without effect.
    if (form == CommitForm::WithSelection || changed) document_changed(cx, id);
    return changed;
}

// The clip must have been looked up in this same copy, because its track position and index are
// used here without a check. The copy must also have an active sequence, as the pointer is
// dereferenced directly.
doc::ClipBody& clip_body_mut(doc::Project& copy, const doc::edit::ClipInView& found) {
    doc::Sequence& sequence = *doc::edit::active_sequence_mut(copy);
    return doc::edit::track_mut(sequence, found.pos.track).clips.edit_body(found.pos.index);
}

namespace {

// A null from means the tab's current project. With another base the result still goes into the
// active tab's history, so whatever differs between that base and the tab's project becomes part
// of the step.
bool edit_clip_of(EditorCx& cx, const doc::Project* from, std::uint64_t clip, ui::AppText label,
                  CommitForm form, ClipEdit edit) {
    OpenDocument* tab = cx.editor.active_document();
    if (!tab) return false;
    doc::Project copy = doc::clone_project(from ? *from : tab->project());
    const auto found = doc::edit::find_unlocked_clip_in_view(copy, clip);
    if (!found) {
        refuse_in_view(cx, tab->document_id, form, found.error());
        return false;
    }
    // An edit that fails halfway may leave the copy partly altered; returning here drops that copy
    // before it reaches the history.
    if (const doc::edit::EditStatus edited = edit(copy, *found); !edited) {
        refuse_in_view(cx, tab->document_id, form, edited.error());
        return false;
    }
    return commit_in_view(cx, *tab, label, form, std::move(copy));
}

// Adapts a change that cannot fail to the ClipEdit shape. The lambda holds a reference to change,
// which is valid because the callers own it as a parameter and edit_clip_of runs the lambda before
// returning. Keeping the result for later would leave the reference dangling.
ClipEdit body_edit(ClipChange& change) {
    return
        [&change](doc::Project& copy, const doc::edit::ClipInView& found) -> doc::edit::EditStatus {
            // Taken by value before the body is opened for writing, so the change receives the
            // start as it was before the edit.
            const base::Time start = doc::edit::clip_at(*found.sequence, found.pos).start();
            change(clip_body_mut(copy, found), start);
            return {};
        };
}

}  // namespace

bool edit_clip_in_copy(EditorCx& cx, std::uint64_t clip, ui::AppText label, CommitForm form,
                       ClipEdit edit) {
    return edit_clip_of(cx, nullptr, clip, label, form, std::move(edit));
}

bool edit_clip_in_view(EditorCx& cx, std::uint64_t clip, ui::AppText label, CommitForm form,
                       ClipChange change) {
    return edit_clip_of(cx, nullptr, clip, label, form, body_edit(change));
}

bool edit_clip_from(EditorCx& cx, const doc::Project& from, std::uint64_t clip, ui::AppText label,
                    CommitForm form, ClipChange change) {
    return edit_clip_of(cx, &from, clip, label, form, body_edit(change));
}

// The search compares ids and does not test the lock, so a locked track can be changed here too. A
// missing sequence and an unknown id both end in the Nothing refusal.
void edit_track_in_view(EditorCx& cx, std::uint64_t track, ui::AppText label, CommitForm form,
                        platform::ui::Fn<void(doc::Track&)> change) {
    OpenDocument* tab = cx.editor.active_document();
    if (!tab) return;
    doc::Project copy = doc::clone_project(tab->project());
    const doc::Sequence* sequence = active_sequence(copy);
    if (sequence)
        for (const doc::edit::TrackPos pos : doc::edit::track_positions(*sequence)) {
            if (doc::edit::track_at(*sequence, pos).id != track) continue;
            change(doc::edit::track_mut(*doc::edit::active_sequence_mut(copy), pos));
            commit_in_view(cx, *tab, label, form, std::move(copy));
            return;
        }
    refuse_in_view(cx, tab->document_id, form, doc::edit::EditError::Nothing);
}

void edit_transition_in_view(EditorCx& cx, std::uint64_t transition, ui::AppText label,
                             CommitForm form, TransitionChange change) {
    OpenDocument* tab = cx.editor.active_document();
    if (!tab) return;
    doc::Project copy = doc::clone_project(tab->project());
    const doc::Sequence* sequence = active_sequence(copy);
    if (!sequence) return refuse_in_view(cx, tab->document_id, form, doc::edit::EditError::Nothing);
    for (const doc::edit::TrackPos pos : doc::edit::track_positions(*sequence)) {
        const doc::Track& track = doc::edit::track_at(*sequence, pos);
        const auto& list = *track.transitions;
        const auto at = std::find_if(list.begin(), list.end(),
                                     [&](const auto& t) { return t->id == transition; });
        if (at == list.end()) continue;
        // Tested after the id has matched, so a lock on some other track does not stop the edit.
        if (track.locked)
            return refuse_in_view(cx, tab->document_id, form, doc::edit::EditError::Locked);
        // The index and the limit are worked out before the first mutable access. Opening a shared
        // list for writing can put a new list in its place, and the iterator would still point
        // into the old one, while the index fits both.
        const std::size_t index = std::size_t(at - list.begin());
        const std::optional<base::Time> limit =
            doc::edit::transition_length_limit(track.clips, (*at)->at);
        doc::Track& edited = doc::edit::track_mut(*doc::edit::active_sequence_mut(copy), pos);
        // The list and the transition in it are opened for writing one after the other. The limit
        // may be empty, and it is passed to the callback rather than enforced here.
        change(doc::make_mut(doc::make_mut(edited.transitions)[index]), limit);
        commit_in_view(cx, *tab, label, form, std::move(copy));
        return;
    }
    refuse_in_view(cx, tab->document_id, form, doc::edit::EditError::Nothing);
}

}  // namespace vantor_app::editor
