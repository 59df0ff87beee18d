#pragma once
// Markers of the sequence in view: Add Marker at the playhead and the marker list's delete
// button. Each is one undo step; a refusal is a toast. Main thread, inside an update of the
// editor.

#include <cstdint>

#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor {

// A point marker "Marker {n}" at the playhead (n: the markers there are plus one), after those
// at the same time, with a fresh id; it alone becomes the selection and ticks "marker".
void on_add_marker(EditorCx& cx);

// Removes the marker with the id; "There is nothing to change." once it is gone.
void on_marker_delete(EditorCx& cx, std::uint64_t marker);

}  // namespace vantor_app::editor
