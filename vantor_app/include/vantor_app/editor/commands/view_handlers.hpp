#pragma once
// The action handlers that change only the editor's view: tools, panels, view toggles, play and
// pause and full screen, with the workspace and menu switches of state/view_switches.hpp. Each
// draws the editor again when it changed something. Main thread, inside an update of the editor.

#include "vantor_app/editor/state/editor_cx.hpp"
#include "vantor_app/editor/state/view_switches.hpp"

namespace vantor_app::editor {

// Select in either interface mode; the other tools only in the advanced mode (in the simple
// mode their keys do nothing and draw nothing).
void on_tool_select(EditorCx& cx);
void on_tool_forward(EditorCx& cx);
void on_tool_ripple(EditorCx& cx);
void on_tool_roll(EditorCx& cx);
void on_tool_slip(EditorCx& cx);
void on_tool_slide(EditorCx& cx);
void on_tool_stretch(EditorCx& cx);
void on_tool_hand(EditorCx& cx);
void on_tool_text(EditorCx& cx);
// The razor in the advanced mode; in the simple mode it splits at the playhead instead.
void on_tool_razor(EditorCx& cx);

// The left panel's Effects tab.
void on_show_effects(EditorCx& cx);

void on_toggle_loop(EditorCx& cx);
// Stops a running playback, whatever its rate; else plays forwards at rate 1.
void on_play_pause(EditorCx& cx);
void on_toggle_safe_areas(EditorCx& cx);
// Asks the window to enter or leave full screen; no other state.
void on_full_screen(EditorCx& cx);

}  // namespace vantor_app::editor
