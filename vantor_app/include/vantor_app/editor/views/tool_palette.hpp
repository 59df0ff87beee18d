#pragma once
// The controls at the start of the editor's tool row: the timeline tools, the sequence menu,
// snapping and linked selection, and a few one-click commands. The simple interface mode shows
// two tools and a Split button; the advanced mode all ten tools and more commands.

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/ui/element.hpp"
#include "ui/i18n/app_texts.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor {

struct PaletteTool {
    EditorTool tool;
    ui::AppText name;
    ui::AppText description;
    std::string_view key;
    // Another common name, shown as is.
    std::optional<std::string_view> alias;
    std::string_view icon;
};

// The ten tools in the palette's order (Rate Stretch before Razor, Hand and Text last).
std::span<const PaletteTool> palette_tools();
// All ten in the advanced mode; Select and Razor in the simple mode.
std::vector<PaletteTool> shown_tools(bool advanced);
// The current tool's place among the shown ones; 0 when it is not shown.
std::size_t selected_tool_position(std::span<const PaletteTool> shown, EditorTool tool);

// Simple mode: tools, divider, snap, "split-here", "captions-button". Advanced mode: tools,
// divider, sequence menu (an empty element without an active document), snap, linked,
// "add-marker", "add-video-track", "captions-button". The buttons dispatch the editor's
// actions by name.
std::vector<platform::ui::AnyElement> render_tool_palette(EditorCx& cx);

}  // namespace vantor_app::editor
