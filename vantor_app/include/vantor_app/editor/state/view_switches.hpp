#pragma once
// The switches of the editor's view that no command stands behind: the workspace in view and
// the open menu. None records an undo step; each draws the editor again. Main thread, inside an
// update of the editor.

#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor {

void on_workspace_edit(EditorCx& cx);
// The Colour workspace; ticks the guide's "colour" step.
void on_workspace_colour(EditorCx& cx);
void on_workspace_audio(EditorCx& cx);
// The Captions workspace (ShowCaptions and WorkspaceCaptions); ticks the guide's "captions" step.
void on_show_captions(EditorCx& cx);

// Closes the clip context menu (also when none is open).
void on_close_menu(EditorCx& cx);

}  // namespace vantor_app::editor
