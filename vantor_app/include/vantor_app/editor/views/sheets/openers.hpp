#pragma once
// Opening the speed and sequence sheets from the editor, and the action handlers that do it.
// Main thread, inside an update of the editor.

#include "vantor_app/editor/state/editor_cx.hpp"
#include "vantor_app/editor/state/sheet_starts.hpp"

namespace vantor_app::editor::sheets {

// The sequence sheet in `mode`: the settings of the sequence in view in mode 2, otherwise (and
// without one) from the `sequence_preset` preference.
void open_sequence_sheet(EditorCx& cx, SequenceSheetMode mode);

// The speed sheet of the first selected clip of the sequence in view, video tracks first; the
// toast "Select a clip first." without one.
void open_speed_sheet(EditorCx& cx);

// vantor::NewProject, vantor::NewSequence, vantor::SequenceSettings and vantor::SpeedDialog.
void on_new_project(EditorCx& cx);
void on_new_sequence(EditorCx& cx);
void on_sequence_settings(EditorCx& cx);
void on_speed_dialog(EditorCx& cx);

}  // namespace vantor_app::editor::sheets
