#pragma once
// Splitting at the playhead, deleting what is selected, and the editor's clip clipboard: Copy,
// Cut, Paste and Duplicate, on the sequence in view of the tab in view. Each change is one undo
// step; a refusal is a toast. Main thread, inside an update of the editor.

#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor {

// Splits at the playhead the clips strictly around it: on the tracks of the selected clips, or
// on every unlocked track with `all_tracks`, with nothing selected or with no selected clip on
// the sequence. The selection stays (the left pieces keep their ids); ticks "split".
void split_at_playhead(EditorCx& cx, bool all_tracks);
void on_split_at_playhead(EditorCx& cx);
void on_split_all_tracks(EditorCx& cx);

// Removes the selected transition, else the selected marker, else the selected clips: closing
// their gaps with `ripple` or in the simple interface, leaving them otherwise. Removed clips
// tick "delete" and show "Deleted." with Undo. The selection empties; nothing selected does
// nothing.
void delete_selection(EditorCx& cx, bool ripple);
void on_delete(EditorCx& cx);
void on_ripple_delete(EditorCx& cx);

// The selected clips into the editor's clipboard ("Copied."), which every tab pastes from;
// nothing, and the clipboard kept, without selected clips or a sequence in view.
void copy_selection(EditorCx& cx);
void on_copy(EditorCx& cx);
// Copy, then Delete without ripple.
void on_cut(EditorCx& cx);

// New copies of the clipboard's clips from the playhead, each on the track at its position
// (tracks added where they are missing) with overwrite; they become the selection. "Nothing has
// been copied yet." before the first copy.
void on_paste(EditorCx& cx);
// Copies of the selected clips pasted at the latest end among them; they become the selection.
void on_duplicate(EditorCx& cx);

}  // namespace vantor_app::editor
