#pragma once
// Nest: the selected clips of the sequence in view become a new sequence of the project, shown
// in their place by one clip (or a linked picture and sound pair). One undo step; a refusal is
// a toast. Main thread, inside an update of the editor.

#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor {

// The selected clips and their linked partners move, with their ids and their places relative
// to the earliest of them, onto the tracks of the same kind and position of a new sequence
// "Combined {n}" (n: the sequences before it plus one) in the format of the sequence in view,
// with at least one video and one audio track. A nest clip over their span replaces them on the
// lowest video and the lowest audio track they held, overwriting what else lies there; the
// picture one (else the sound one) becomes the selection. "Select a clip first." without a
// selection.
void on_nest(EditorCx& cx);

}  // namespace vantor_app::editor
