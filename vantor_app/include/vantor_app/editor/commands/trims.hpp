#pragma once
// The keyboard trims at the playhead of the tab in view: Extend Edit, Ripple Start and End, and
// Freeze Frame. Each change is one undo step; a refusal is a toast. Main thread, inside an
// update of the editor.

#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor {

// Moves the clip edge nearest the playhead to it, on the unlocked target tracks (every
// unlocked track without targets), as far as the neighbours, the media and one frame allow;
// between equally near edges the first met (tracks in order, each clip's start before its end)
// wins. With linked selection on, the clips linked to it have the same edge moved by the same
// amount, and where one cannot take it the trim is refused. The selection stays.
void on_extend_edit(EditorCx& cx);

// Removes the part before (Start) or after (End) the playhead of the first clip strictly around
// it on the unlocked tracks, closing the gap on every unlocked track and clearing In and Out.
// The selection stays.
void on_ripple_start(EditorCx& cx);
void on_ripple_end(EditorCx& cx);

// Inserts a 2-second still of the frame under the playhead after splitting its clip: on the
// picture target, else (or when that fails) on the first unlocked video track with a clip
// there. The still becomes the selection.
void on_freeze_frame(EditorCx& cx);

}  // namespace vantor_app::editor
