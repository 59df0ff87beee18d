/*
 * Runs the timeline commands that split, delete, copy, cut, paste and duplicate clips in the
 * active document. A command reads the playhead and selection from the open tab, then hands
 * run_edit a lambda that changes the project it is given and returns either the selection to hold
 * afterwards or an EditError. cx.editor.clipboard is the shared state: copy and cut fill it and
 * paste reads it, while duplicate goes around it with a local list of entries. Guide steps and the
 * undo toast follow only when run_edit reports true.
 */
#include "vantor_app/editor/commands/clip_commands.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "document/edit/clipboard.hpp"
#include "document/edit/deleting.hpp"
#include "document/edit/lookups.hpp"
#include "document/edit/markers.hpp"
#include "document/edit/project_access.hpp"
#include "document/edit/ranges.hpp"
#include "document/edit/transitions.hpp"
#include "ui/i18n/app_texts.hpp"
#include "ui/theme/advanced_mode.hpp"
#include "vantor_app/editor/commands/history_commands.hpp"
#include "vantor_app/editor/state/command_frame.hpp"
#include "vantor_app/editor/state/guide_steps.hpp"

namespace vantor_app::editor {

namespace {

using document::edit::EditError;
using document::history::Selection;
using ui::AppText;

std::unexpected<EditError> refused(EditError error) {
    return std::unexpected(error);
}

// Null both when no project is active and when the project has no active sequence, so callers need
// to test just one pointer.
const document::Sequence* sequence_in_view(const Editor& editor) {
    const document::Project* project = active_project(editor);
    return project ? active_sequence(*project) : nullptr;
}

// Pastes the entries at `t` on the copy; the copies become the selection.
EditOutcome paste_entries(document::Project& project,
                          std::span<const document::edit::ClipboardEntry> entries, base::Time t) {
    const document::edit::IdsResult pasted = document::edit::paste_clips(project, entries, t);
    if (!pasted) return refused(pasted.error());
    return Selection{std::nullopt, std::nullopt, *pasted};
}

}  // namespace

// Splits on the tracks that hold selected clips, or hands over an empty track list when all_tracks
// is set. The all-tracks command thus depends on split_tracks_at taking an empty list as no
// restriction. The selection stays as it was.
void split_at_playhead(EditorCx& cx, bool all_tracks) {
    const OpenDocument* tab = cx.editor.active_document();
    if (!tab) return;
    const base::Time playhead = tab->playhead;
    std::vector<std::uint64_t> tracks;
    if (const document::Sequence* sequence = sequence_in_view(cx.editor); sequence && !all_tracks)
        tracks = tracks_holding(*sequence, tab->edits.selection.clips);
    const bool split =
        run_edit(cx, AppText::step_split, [&](document::Project& p, const Selection& current) {
            return with_selection(
                change_sequence_in_view(p,
                                        [&](document::Sequence& s, auto& counter) {
                                            return status_of(document::edit::split_tracks_at(
                                                s, counter, playhead, tracks));
                                        }),
                current);
        });
    if (split) complete_guide_step(cx, "split");
}

void on_split_at_playhead(EditorCx& cx) {
    split_at_playhead(cx, false);
}

void on_split_all_tracks(EditorCx& cx) {
    split_at_playhead(cx, true);
}

// Deletes one kind of thing per call: a selected transition wins over a selected marker, and a
// marker over clips. `ripple` matters for clips only, and so do the guide step and the undo toast
// at the end.
void delete_selection(EditorCx& cx, bool ripple) {
    const OpenDocument* tab = cx.editor.active_document();
    if (!tab) return;
    // Held by value, so the ids used in the lambdas do not depend on the tab's selection while an
    // edit runs.
    const Selection selection = tab->edits.selection;
    // What was selected is gone after a removal, so success leaves an empty selection.
    const auto removed = [](const document::edit::EditStatus& status) {
        return with_selection(status, {});
    };
    if (selection.transition) {
        run_edit(cx, AppText::step_remove_transition, [&](document::Project& p, const Selection&) {
            return removed(document::edit::remove_transition(p, *selection.transition));
        });
        return;
    }
    if (selection.marker) {
        run_edit(cx, AppText::step_delete_marker, [&](document::Project& p, const Selection&) {
            return removed(document::edit::remove_markers(p, *selection.marker));
        });
        return;
    }
    if (selection.clips.empty()) return;
    // Outside advanced mode a plain delete closes the gap too: on_delete passes ripple as false,
    // yet close_gaps is true unless advanced mode is on. The step label below follows the same
    // flag, so the history names what was really done.
    const bool close_gaps = ripple || !ui::advanced_mode_enabled(cx.app());
    const bool deleted =
        run_edit(cx, close_gaps ? AppText::step_delete_close_gap : AppText::step_delete,
                 [&](document::Project& p, const Selection&) {
                     return removed(change_sequence_in_view(p, [&](document::Sequence& s, auto&) {
                         return close_gaps ? document::edit::ripple_delete_clips(s, selection.clips)
                                           : document::edit::delete_clips(s, selection.clips);
                     }));
                 });
    if (!deleted) return;
    complete_guide_step(cx, "delete");
    show_undo_toast(cx, std::string(ui::app_texts(AppText::deleted)));
}

void on_delete(EditorCx& cx) {
    delete_selection(cx, false);
}

void on_ripple_delete(EditorCx& cx) {
    delete_selection(cx, true);
}

// An empty selection or a missing sequence returns before the assignment, so the clipboard then
// keeps its earlier entries.
void copy_selection(EditorCx& cx) {
    const OpenDocument* tab = cx.editor.active_document();
    if (!tab || tab->edits.selection.clips.empty()) return;
    const document::Sequence* sequence = sequence_in_view(cx.editor);
    if (!sequence) return;
    cx.editor.clipboard = document::edit::copy_clips(sequence->video_tracks, sequence->audio_tracks,
                                                     tab->edits.selection.clips);
    cx.show_toast(ui::app_texts(AppText::copied));
}

void on_copy(EditorCx& cx) {
    copy_selection(cx);
}

// The copy has to come first, since it reads the clips from the sequence that the delete takes
// them out of.
void on_cut(EditorCx& cx) {
    copy_selection(cx);
    delete_selection(cx, false);
}

void on_paste(EditorCx& cx) {
    if (!cx.editor.clipboard) {
        cx.show_toast(ui::app_texts(AppText::nothing_copied));
        return;
    }
    const OpenDocument* tab = cx.editor.active_document();
    if (!tab) return;
    const base::Time playhead = tab->playhead;
    const std::vector<document::edit::ClipboardEntry>& entries = *cx.editor.clipboard;
    run_edit(cx, AppText::step_paste, [&](document::Project& p, const Selection&) {
        return paste_entries(p, entries, playhead);
    });
}

// Pastes copies of the selected clips at the latest end among them: for clips ending at 4 s and 7
// s, the paste time is 7 s. The clipboard is left untouched.
void on_duplicate(EditorCx& cx) {
    run_edit(cx, AppText::step_duplicate, [](document::Project& p, const Selection& current) {
        const document::Sequence* sequence = active_sequence(p);
        // The explicit EditOutcome gives every return in this lambda the same type, which its
        // deduced return type requires.
        if (!sequence) return EditOutcome(refused(EditError::Nothing));
        // Ids that match no clip are passed over. If none matches, this stays empty and the edit
        // is refused with Nothing.
        std::optional<base::Time> end;
        for (const std::uint64_t id : current.clips)
            if (const auto clip =
                    document::edit::find_clip(sequence->video_tracks, sequence->audio_tracks, id))
                end = std::max(end.value_or(clip->end()), clip->end());
        if (!end) return EditOutcome(refused(EditError::Nothing));
        const std::vector<document::edit::ClipboardEntry> entries = document::edit::copy_clips(
            sequence->video_tracks, sequence->audio_tracks, current.clips);
        return paste_entries(p, entries, *end);
    });
}

}  // namespace vantor_app::editor
