#pragma once
// Settings of the selected clips changed in place: their link, whether they are on, and the
// settings pasted from the clipboard's first clip. Each keeps the selection and is one undo
// step; a refusal changes no clip. Main thread, inside an update of the editor.

#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor {

// Unlinks the selected clips when any of them is linked, else links them all into a new
// group; locked tracks take part. Partners that are not selected keep their link.
void on_toggle_link(EditorCx& cx);

// Switches each selected clip on or off; refused for all when one lies on a locked track.
void on_toggle_enabled(EditorCx& cx);

// Gives the selected clips the transform, blend, effects (with ids of their own) and sound
// settings of the clipboard's first clip, keeping their speed, times, source, name, link and
// switch. Refused for all when one lies on a locked track. "Nothing has been copied yet."
// without a copied clip.
void on_paste_attributes(EditorCx& cx);

}  // namespace vantor_app::editor
