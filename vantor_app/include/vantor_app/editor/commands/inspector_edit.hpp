#pragma once
// The frame of the inspector's edits: the clip (or transition) found again by id in the sequence
// in view of a copy of the current project, video tracks first, a locked track refused, the
// change made on the copy and committed under the control's label in one of two forms. Without
// a tab in view nothing happens. Main thread.

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/time.hpp"
#include "document/clip.hpp"
#include "document/edit/edit_error.hpp"
#include "document/edit/locate.hpp"
#include "document/project.hpp"
#include "document/track.hpp"
#include "document/transition.hpp"
#include "platform/ui/fn.hpp"
#include "ui/i18n/app_texts.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor {

enum class CommitForm : std::uint8_t {
    // A click: the step stores the current selection. Every refusal is logged ("an edit was
    // refused: ..."), shown and refreshes the document; an accepted commit refreshes it too.
    WithSelection,
    // A slider: the selection stays, and commits within 0.6 s of each other merge. Refusals
    // are only shown; the document refreshes only when a step was recorded.
    KeepSelection,
};

// The change of the clip's body; `start` is the clip's start in sequence time.
using ClipChange = platform::ui::Fn<void(document::ClipBody& clip, base::Time start)>;

// Runs `change` on the clip and commits under `label`. A missing sequence or clip gives
// "There is nothing to change.", a locked track "That track is locked. Unlock it first.", each
// refused in the form's way with nothing changed; a change that leaves the project as it was
// adds no step. True when a step was added or merged.
bool edit_clip_in_view(EditorCx& cx, std::uint64_t clip, ui::AppText label, CommitForm form,
                       ClipChange change);
// The same on a copy of `from` in place of the current project, as each step of a drag starts
// again from the project at its press.
bool edit_clip_from(EditorCx& cx, const document::Project& from, std::uint64_t clip,
                    ui::AppText label, CommitForm form, ClipChange change);

// The same for a change made through the project, such as an engine edit of the clip; its
// failure is refused like a missing clip.
using ClipEdit = platform::ui::Fn<document::edit::EditStatus(
    document::Project& copy, const document::edit::ClipInView& found)>;
bool edit_clip_in_copy(EditorCx& cx, std::uint64_t clip, ui::AppText label, CommitForm form,
                       ClipEdit edit);

// The found clip's body in the copy, taken for changing.
document::ClipBody& clip_body_mut(document::Project& copy, const document::edit::ClipInView& found);

// The change of a transition; `limit` is the longest it may be at its cut (the shorter clip
// that meets there, or the one clip at the cut), none when no clip meets there any more.
using TransitionChange =
    platform::ui::Fn<void(document::Transition& transition, std::optional<base::Time> limit)>;
void edit_transition_in_view(EditorCx& cx, std::uint64_t transition, ui::AppText label,
                             CommitForm form, TransitionChange change);

// The same frame for one track of the sequence in view (video tracks first): a missing
// sequence or track gives "There is nothing to change.".
void edit_track_in_view(EditorCx& cx, std::uint64_t track, ui::AppText label, CommitForm form,
                        platform::ui::Fn<void(document::Track& track)> change);

// Commits the changed copy of the tab's project, or refuses its commit, in the form's way;
// true when a step was added or merged.
bool commit_in_view(EditorCx& cx, OpenDocument& tab, ui::AppText label, CommitForm form,
                    document::Project copy);
// A refusal in the form's way.
void refuse_in_view(EditorCx& cx, DocumentId document, CommitForm form, std::string_view message);
void refuse_in_view(EditorCx& cx, DocumentId document, CommitForm form,
                    document::edit::EditError error);

}  // namespace vantor_app::editor
