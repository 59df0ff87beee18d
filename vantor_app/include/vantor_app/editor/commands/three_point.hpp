#pragma once
// Three-point edits on the sequence in view of the tab in view: Insert and Overwrite place the
// source monitor's media item, Lift and Extract remove the sequence's In to Out range. Each
// change is one undo step; a refusal is a toast. Main thread, inside an update of the editor.

#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor {

// Places the source from its In (else its playhead) to its Out at the sequence In (else the
// playhead), up to the sequence Out, on the picture and sound targets; inserting pushes later
// material right, overwriting clears what lies under. The new clips become the selection; a new
// step ticks "place" and shows the sequence in the monitor. "First open a file from the media
// panel." without a source.
void insert_or_overwrite(EditorCx& cx, bool overwrite);
void on_insert_edit(EditorCx& cx);
void on_overwrite_edit(EditorCx& cx);

// Removes the In to Out range from every unlocked track, leaving the gap (Lift) or closing it
// and clearing In and Out (Extract); the selection empties. "First set In and Out (I and O)."
// without a range.
void lift_or_extract(EditorCx& cx, bool extract);
void on_lift(EditorCx& cx);
void on_extract(EditorCx& cx);

}  // namespace vantor_app::editor
