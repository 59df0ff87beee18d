#pragma once
// The frame of the inspector's edits of one clip: the clip found again by id in the sequence in
// view of a copy of the current project (video tracks first), a locked track refused, the
// change made on the copy and committed as one step; then the editor refreshes. Main thread.

#include <cstdint>

#include "base/time.hpp"
#include "document/clip.hpp"
#include "platform/ui/fn.hpp"
#include "ui/i18n/app_texts.hpp"
#include "vantor_app/editor/editor_cx.hpp"

namespace vantor_app::editor {

enum class CommitForm : std::uint8_t {
    // A click: the step stores the current selection.
    WithSelection,
    // A slider: the selection stays, and commits within 0.6 s of each other merge.
    KeepSelection,
};

// The change of the clip's body; `start` is the clip's start in sequence time.
using ClipChange = platform::ui::Fn<void(document::ClipBody& clip, base::Time start)>;

// Runs `change` on the clip and commits under `label`. A missing tab, sequence or clip gives
// "There is nothing to change.", a locked track "That track is locked. Unlock it first.", each
// reported as a refused edit with nothing changed; a change that leaves the project as it was
// adds no step.
void edit_clip_in_view(EditorCx& cx, std::uint64_t clip, ui::AppText label, CommitForm form,
                       ClipChange change);

}  // namespace vantor_app::editor
