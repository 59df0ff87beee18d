#pragma once
// The body of the editor window under the top bar: the document tabs (with two or more open),
// the upper row (left panel, monitor with the running guide's checklist, inspector), the lower
// area with the tool row and the timeline, and the clip menu while it is open. Columns whose
// views are not built yet hold named placeholders.
//
// The side columns keep their widths. The help column stands beside the layout while the
// monitor keeps monitor_min_width there; in a narrower window it takes the inspector's place,
// and steps aside while a coach mark points at the inspector.

#include <string_view>

#include "platform/ui/element.hpp"
#include "ui/i18n/app_texts.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor {

inline constexpr float left_column_width = 296;
inline constexpr float inspector_column_width = 320;
inline constexpr float help_column_width = 380;
// The help column stands beside both side columns only while it leaves the monitor this wide,
// room for the whole transport row.
inline constexpr float monitor_min_width = 440;

// Whether the help column fits beside the layout in a window `width` wide.
bool help_fits_beside_layout(float window_width);

// Without `inspector_shown` the upper row holds the left column and the monitor only.
platform::ui::AnyElement render_layout(EditorCx& cx, bool inspector_shown = true);

// The tool row's hint for the tool.
ui::AppText tool_hint(EditorTool tool);

}  // namespace vantor_app::editor
