#pragma once
// What the controls that change the editor's view do: the workspace switch, the inspector tabs,
// the tool palette, the source or timeline monitor switch and the help button. None records an
// undo step. Main thread, inside an update of the editor.

#include <cstddef>
#include <cstdint>
#include <span>

#include "vantor_app/editor/state/editor_cx.hpp"
#include "vantor_app/editor/views/tool_palette.hpp"

namespace vantor_app::editor {

// "workspace": 1 Colour (the guide's "colour" step each time), 2 Audio, 3 Captions (the guide's
// "captions" step), anything else Edit; the editor draws again.
void on_workspace_pick(EditorCx& cx, std::size_t segment);

// "right-tabs": the offered tab at the index becomes the inspector's; an index beyond the list
// changes nothing. The editor draws again in both cases.
void on_inspector_tab_click(EditorCx& cx, std::span<const std::uint8_t> offered, std::size_t index);

// "tools": the shown tool at the index becomes the edit tool, as on_inspector_tab_click.
void on_tool_pick(EditorCx& cx, std::span<const PaletteTool> shown, std::size_t index);

// "monitor-which": playback stops; choice 0 shows the source monitor, any other the timeline;
// the next tick asks for the monitor's frame again, also when nothing was playing.
void on_monitor_pick(EditorCx& cx, std::size_t choice);

// "help": the help column opens or closes.
void toggle_help_panel(EditorCx& cx);

}  // namespace vantor_app::editor
