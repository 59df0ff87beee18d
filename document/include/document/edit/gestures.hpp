#pragma once
// Pointer gestures of the timeline as edits of the document in view, each committed under its
// label. A drag edits a copy of `from`, the project as it was when the drag began, with the
// whole change since then, and commits keeping the selection, so a drag's quick successive
// calls make one undo step whose project is the last call's, and a drag that comes back to
// where it began leaves the project as it was; a failure only shows its message. The razor and
// type tools edit the current project and commit plainly, and a failure is also logged ("an
// edit was refused: ...") and refreshes the document. Without a document in view nothing
// happens.

#include <cstdint>
#include <span>

#include "base/time.hpp"
#include "document/edit/editor_access.hpp"
#include "document/edit/trimming.hpp"
#include "ui/i18n/app_texts.hpp"

namespace document::edit {

struct TrimDrag {
    ClipId clip = 0;
    TrimMode mode = TrimMode::Plain;
    TrimEdge edge = TrimEdge::End;
    base::Time target;
    // The clips linked to it are trimmed with it (trim_clip_with_linked).
    bool with_linked = false;
};

// "Trim" in every mode: trim_clip towards the target.
void apply_trim_drag(EditorAccess& editor, ui::AppText label, const Project& from,
                     const TrimDrag& drag);

// "Change shown part": slip_clip by the change since the drag began.
void apply_slip_drag(EditorAccess& editor, ui::AppText label, const Project& from, ClipId clip,
                     base::Time delta);

// "Slide clip": slide_clip by the change since the drag began.
void apply_slide_drag(EditorAccess& editor, ui::AppText label, const Project& from, ClipId clip,
                      base::Time delta);

// "Move cut": roll_edit of the cut after `outgoing` to the target.
void apply_roll_drag(EditorAccess& editor, ui::AppText label, const Project& from, ClipId outgoing,
                     base::Time target);

struct MoveDrag {
    std::span<const ClipId> clips;
    base::Time delta;
    int32_t video_tracks = 0;
    int32_t audio_tracks = 0;
};

// "Move clips": move_clips; with no change of time or track, `from` as it is. True when the
// document changed.
bool apply_move_drag(EditorAccess& editor, ui::AppText label, const Project& from,
                     const MoveDrag& drag);

// "Split": split_clip, keeping the document's selection. True when the document changed.
bool split_clip_at_pointer(EditorAccess& editor, ui::AppText label, ClipId clip, base::Time t,
                           bool with_linked);

// "Title": a new title saying "Your title" over `start` to `start + duration` on the first
// video track after the first that is unlocked and free there, else on a new video track "V";
// the new clip becomes the selection.
void add_title_at_pointer(EditorAccess& editor, ui::AppText label, base::Time start,
                          base::Time duration);

}  // namespace document::edit
