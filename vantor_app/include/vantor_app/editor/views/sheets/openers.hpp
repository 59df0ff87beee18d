#pragma once
// Opening the sequence sheet from the editor, and the action handlers that open it and the speed
// sheet (state/sheet_starts.hpp's open_speed_sheet).
// Main thread, inside an update of the editor.

#include "vantor_app/editor/state/editor_cx.hpp"
#include "vantor_app/editor/state/sheet_starts.hpp"

namespace vantor_app::editor::sheets {

// The sequence sheet in `mode`: the settings of the sequence in view in mode 2, otherwise (and
// without one) from the `sequence_preset` preference.
void open_sequence_sheet(EditorCx& cx, SequenceSheetMode mode);

// vantor::NewProject, vantor::NewSequence, vantor::SequenceSettings and vantor::SpeedDialog.
void on_new_project(EditorCx& cx);
void on_new_sequence(EditorCx& cx);
void on_sequence_settings(EditorCx& cx);
void on_speed_dialog(EditorCx& cx);

}  // namespace vantor_app::editor::sheets
