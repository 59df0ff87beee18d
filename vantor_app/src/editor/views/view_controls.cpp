/*
 * Applies picks from the editor's controls, either by writing the editor's state and notifying its
 * context or by handing on to the workspace handlers.
 */
#include "vantor_app/editor/views/view_controls.hpp"

#include "vantor_app/editor/state/monitor/frame_task.hpp"
#include "vantor_app/editor/state/monitor/playback.hpp"
#include "vantor_app/editor/state/view_switches.hpp"

namespace vantor_app::editor {

// Segment 0 and anything above 3 both land in the edit workspace, so no segment is rejected.
void on_workspace_pick(EditorCx& cx, std::size_t segment) {
    switch (segment) {
        case 1:
            return on_workspace_colour(cx);
        case 2:
            return on_workspace_audio(cx);
        case 3:
            return on_show_captions(cx);
        default:
            return on_workspace_edit(cx);
    }
}

void on_inspector_tab_click(EditorCx& cx, std::span<const std::uint8_t> offered,
                            std::size_t index) {
    // The index is a position in the offered list, not a tab id: with offered {0, 3}, index 1
    // stores 3. Past the end, the tab stays as it was.
    if (index < offered.size()) cx.editor.inspector_tab = offered[index];
    cx.notify();
}

void on_tool_pick(EditorCx& cx, std::span<const PaletteTool> shown, std::size_t index) {
    if (index < shown.size()) cx.editor.tool = shown[index].tool;
    cx.notify();
}

void on_monitor_pick(EditorCx& cx, std::size_t choice) {
    monitor::stop_playback(cx);
    if (OpenDocument* tab = cx.editor.active_document()) tab->source_shown = choice == 0;
    monitor::forget_monitor_frame(cx.editor);
    cx.notify();
}

void toggle_help_panel(EditorCx& cx) {
    cx.editor.help_shown = !cx.editor.help_shown;
    cx.notify();
}

}  // namespace vantor_app::editor
