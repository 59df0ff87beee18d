/*
 * Handles the tool, view and playback commands of the editor, mostly by setting one field of the
 * shared editor state and calling notify so that the views follow. Tools other than Select go
 * through pick_advanced_tool, which ignores them outside advanced mode.
 */
#include "vantor_app/editor/commands/view_handlers.hpp"

#include "ui/theme/advanced_mode.hpp"
#include "vantor_app/editor/commands/clip_commands.hpp"
#include "vantor_app/editor/state/monitor/playback.hpp"

namespace vantor_app::editor {

namespace {

void pick_advanced_tool(EditorCx& cx, EditorTool tool) {
    if (!ui::advanced_mode_enabled(cx.app())) return;
    cx.editor.tool = tool;
    cx.notify();
}

}  // namespace

// Not tied to advanced mode, so this tool can still be picked if that mode is switched off while
// another tool is active.
void on_tool_select(EditorCx& cx) {
    cx.editor.tool = EditorTool::Select;
    cx.notify();
}

void on_tool_forward(EditorCx& cx) {
    pick_advanced_tool(cx, EditorTool::TrackSelectForward);
}
void on_tool_ripple(EditorCx& cx) {
    pick_advanced_tool(cx, EditorTool::RippleEdit);
}
void on_tool_roll(EditorCx& cx) {
    pick_advanced_tool(cx, EditorTool::RollingEdit);
}
void on_tool_slip(EditorCx& cx) {
    pick_advanced_tool(cx, EditorTool::Slip);
}
void on_tool_slide(EditorCx& cx) {
    pick_advanced_tool(cx, EditorTool::Slide);
}
void on_tool_stretch(EditorCx& cx) {
    pick_advanced_tool(cx, EditorTool::RateStretch);
}
void on_tool_hand(EditorCx& cx) {
    pick_advanced_tool(cx, EditorTool::Hand);
}
void on_tool_text(EditorCx& cx) {
    pick_advanced_tool(cx, EditorTool::Type);
}

// Outside advanced mode there is no razor to pick up, so the command splits at the playhead at
// once and leaves the current tool alone.
void on_tool_razor(EditorCx& cx) {
    if (ui::advanced_mode_enabled(cx.app()))
        pick_advanced_tool(cx, EditorTool::Razor);
    else
        split_at_playhead(cx, false);
}

void on_show_effects(EditorCx& cx) {
    cx.editor.left_panel_tab = 2;
    cx.notify();
}

void on_toggle_loop(EditorCx& cx) {
    cx.editor.loop = !cx.editor.loop;
    cx.notify();
}

void on_toggle_safe_areas(EditorCx& cx) {
    cx.editor.safe_areas = !cx.editor.safe_areas;
    cx.notify();
}

// Decides by the current playback state, so the same command starts and stops.
void on_play_pause(EditorCx& cx) {
    if (cx.editor.playing())
        monitor::stop_playback(cx);
    else
        monitor::start_playback(cx, 1.0);
}

void on_full_screen(EditorCx& cx) {
    cx.window.toggle_fullscreen();
}

}  // namespace vantor_app::editor
