#pragma once
// The editor's way back to the start screen. Main thread, inside an update of the editor.

#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor {

// Every tab stays open and none is in view: playback stops, the drag in progress and the guided
// tour end, and the start screen takes the keyboard.
void show_start_screen(EditorCx& cx);

}  // namespace vantor_app::editor
