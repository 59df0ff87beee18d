#pragma once
// In and Out marks: the source monitor's while it is shown (view state only, no undo step),
// else the sequence in view's range (one undo step). Main thread, inside an update of the
// editor.

#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor {

// The source's In or Out at its playhead while the source is shown (unordered, no step);
// otherwise the sequence range's start or end at the playhead, the other end kept where it
// still lies beyond it (an In at or past the end reaches to the sequence's end), an empty range
// clearing the marks.
void mark_in_out(EditorCx& cx, bool out);
void on_mark_in(EditorCx& cx);
void on_mark_out(EditorCx& cx);

// Clears the shown source's marks, else the sequence's range.
void on_clear_in_out(EditorCx& cx);

// The sequence range becomes the span of the clip under the playhead, looked for on the
// picture target, the sound target, then every video and every audio track (locked ones
// too). "There is no clip at the playhead." without one.
void on_mark_clip(EditorCx& cx);

}  // namespace vantor_app::editor
