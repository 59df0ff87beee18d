#pragma once
// Undo, redo and the history list's pick of a step, on the tab in view, and the toast whose
// Undo button takes a change back. Each move counts as one change of the document (both
// counters, the change times) and refreshes it. Main thread, inside an update of the editor.

#include <cstddef>
#include <string>

#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor {

// One step back (`undo`) or forward. Nothing, not even a redraw, at either end of the history,
// during a drag, or without a tab in view.
void undo_redo(EditorCx& cx, bool undo);
void on_undo(EditorCx& cx);
void on_redo(EditorCx& cx);

// Walks to the step at `index` (beyond the last: the last) one step at a time and installs it
// once. Nothing when that step is already current.
void on_history_step_pick(EditorCx& cx, std::size_t index);

// Shows the message with an "Undo" button that undoes on this editor, and makes it the toast
// of the current change of the tab in view: it goes at the next change or tab switch.
void show_undo_toast(EditorCx& cx, std::string message);

}  // namespace vantor_app::editor
