/*
 * Turns pointer gestures into history steps. Each gesture edits a working copy of a project, and
 * only a successful edit is handed to the history, so a failure halfway leaves the document alone.
 * Drags start from a project given by the caller and keep the selection; clicks start from the
 * current project and commit the selection their edit returns. Both end in finish, which signals a
 * document change only when the commit really changed something.
 */
#include "document/edit/gestures.hpp"

#include "document/edit/deleting.hpp"
#include "document/edit/generated_clips.hpp"
#include "document/edit/moving.hpp"
#include "document/edit/project_access.hpp"
#include "document/edit/slip_slide_roll.hpp"
#include "document/edit/tracks.hpp"

namespace document::edit {

using base::Time;
using history::CommitResult;
using history::Committed;
using history::Refused;
using history::Selection;

namespace {

// The document in view and a working copy of its current project.
struct Working {
    DocumentId id = 0;
    history::DocumentEdits* document = nullptr;
    Project project;
};

// The copy is of `from`, or of the current project without it.
std::optional<Working> working_copy(EditorAccess& editor, const Project* from = nullptr) {
    // No active document, or an id the editor has no document for, gives no copy, and the gesture
    // then ends without a message.
    const auto id = editor.active_document();
    if (!id) return std::nullopt;
    history::DocumentEdits* document = editor.document(*id);
    if (!document) return std::nullopt;
    return Working{*id, document,
                   clone_project(from ? *from : document->history.current_document())};
}

// Runs the edit on the project when it has a sequence in view.
template <class Edit, class... Args>
auto edit_in_view(Project& project, Edit& edit, const Args&... args)
    -> decltype(edit(project, args...)) {
    // Edits run through here may use the sequence in view without checking for it, as on_sequence
    // does.
    if (!active_index(project)) return std::unexpected(EditError::Nothing);
    return edit(project, args...);
}

// Whether the document changed; a refusal reported by `refused`.
template <class Refusal>
bool finish(EditorAccess& editor, DocumentId id, const CommitResult& result, Refusal refused) {
    if (const auto* refusal = std::get_if<Refused>(&result)) {
        refused(refusal->message);
        return false;
    }
    // A commit can succeed without changing the document; that sends no signal and returns false,
    // just like a refusal.
    const bool changed = std::get<Committed>(result).changed;
    if (changed) editor.document_changed(id);
    return changed;
}

// A drag: edits a copy of `from` and commits keeping the selection; failures are only shown.
template <class Edit>
bool run_drag(EditorAccess& editor, ui::AppText label, const Project& from, Edit edit) {
    // Each call begins again at `from`, so repeated calls with the same base don't add up: a delta
    // of 2 followed by one of 3 moves by 3, not 5.
    auto working = working_copy(editor, &from);
    if (!working) return false;
    // Unlike a refused click, a refused drag is neither logged nor signalled as a document change.
    const auto show = [&](std::string_view message) { editor.show_toast(message); };
    if (auto status = edit_in_view(working->project, edit); !status) {
        show(edit_error_message(status.error()));
        return false;
    }
    // The project is moved into the commit, so the working copy must not be read after this; only
    // its id and document are still used.
    const CommitResult result = commit_history_step_keep_selection(
        *working->document, label, std::move(working->project), editor.now());
    return finish(editor, working->id, result, show);
}

// A click: the edit, given the document's selection, gives the one to commit; failures are
// logged, shown and refresh the document.
template <class Edit>
bool run_click(EditorAccess& editor, ui::AppText label, Edit edit) {
    auto working = working_copy(editor);
    if (!working) return false;
    const auto refused = [&](std::string_view message) {
        report_refused_edit(editor, working->id, message);
    };
    // The edit sees the selection as it was before the click and returns the one to store with the
    // step.
    auto selection = edit_in_view(working->project, edit, working->document->selection);
    if (!selection) {
        refused(edit_error_message(selection.error()));
        return false;
    }
    const CommitResult result =
        commit_history_step(*working->document, label, std::move(working->project),
                            std::move(*selection), editor.now());
    return finish(editor, working->id, result, refused);
}

// Runs a step on the sequence in view with the project's counter, stored back on success.
template <class Step>
auto on_sequence(Project& project, Step step) {
    // The step draws ids from a copy of the counter. Writing it back only on success keeps a
    // failed step from using up ids.
    IdCounter counter = project.timeline.next_id;
    auto result = step(*active_sequence_mut(project), counter);
    if (result) project.timeline.next_id = counter;
    return result;
}

}  // namespace

void apply_trim_drag(EditorAccess& editor, ui::AppText label, const Project& from,
                     const TrimDrag& drag) {
    run_drag(editor, label, from, [&](Project& p) -> EditStatus {
        // Both functions take the same arguments, so the choice between trimming the clip alone or
        // with its linked clips is made once here.
        const auto trim = drag.with_linked ? trim_clip_with_linked : trim_clip;
        const auto point = trim(p, drag.clip, drag.edge, drag.target, drag.mode);
        // Only success or failure matters to the drag, so the point that was reached is dropped.
        if (!point) return std::unexpected(point.error());
        return {};
    });
}

void apply_slip_drag(EditorAccess& editor, ui::AppText label, const Project& from, ClipId clip,
                     Time delta) {
    run_drag(editor, label, from, [&](Project& p) { return slip_clip(p, clip, delta); });
}

void apply_slide_drag(EditorAccess& editor, ui::AppText label, const Project& from, ClipId clip,
                      Time delta) {
    run_drag(editor, label, from, [&](Project& p) { return slide_clip(p, clip, delta); });
}

void apply_roll_drag(EditorAccess& editor, ui::AppText label, const Project& from, ClipId outgoing,
                     Time target) {
    run_drag(editor, label, from, [&](Project& p) { return roll_edit(p, outgoing, target); });
}

bool apply_move_drag(EditorAccess& editor, ui::AppText label, const Project& from,
                     const MoveDrag& drag) {
    return run_drag(editor, label, from, [&](Project& p) -> EditStatus {
        // With no shift in time or tracks the edit succeeds on the untouched copy, which spares
        // taking the clips out and placing them again.
        if (drag.delta == Time{} && drag.video_tracks == 0 && drag.audio_tracks == 0) return {};
        return on_sequence(p, [&](Sequence& s, IdCounter& counter) {
            return move_clips(s, counter, drag.clips, drag.delta, drag.video_tracks,
                              drag.audio_tracks);
        });
    });
}

bool split_clip_at_pointer(EditorAccess& editor, ui::AppText label, ClipId clip, Time t,
                           bool with_linked) {
    return run_click(
        editor, label,
        [&](Project& p, const Selection& current) -> std::expected<Selection, EditError> {
            const auto pieces = on_sequence(p, [&](Sequence& s, IdCounter& counter) {
                return split_clip(s, counter, clip, t, with_linked);
            });
            if (!pieces) return std::unexpected(pieces.error());
            // The ids of the pieces are not used; the selection from before the split is committed
            // again.
            return current;
        });
}

void add_title_at_pointer(EditorAccess& editor, ui::AppText label, Time start, Time duration) {
    run_click(
        editor, label, [&](Project& p, const Selection&) -> std::expected<Selection, EditError> {
            // Finding or adding the track and placing the title work on the same copy. They become
            // one history step, and if the title is refused, a track added for it is dropped too.
            const auto track = free_title_track(p, {start, duration});
            if (!track) return std::unexpected(track.error());
            const auto title = add_title_clip(p, *track, start, duration,
                                              TitleSpec::default_with_text(std::string(
                                                  ui::app_texts(ui::AppText::title_default_text))));
            if (!title) return std::unexpected(title.error());
            // The new title's id replaces whatever was selected before.
            return Selection{std::nullopt, std::nullopt, {*title}};
        });
}

}  // namespace document::edit
