#pragma once
// The body of the editor window under the top bar: the document tabs (with two or more open),
// the upper row (left panel, monitor with the running guide's checklist, inspector), the lower
// area with the tool row and the timeline, and the clip menu while it is open. Columns whose
// views are not built yet hold named placeholders.

#include <string_view>

#include "platform/ui/element.hpp"
#include "ui/i18n/app_texts.hpp"
#include "vantor_app/editor/editor_cx.hpp"

namespace vantor_app::editor {

platform::ui::AnyElement render_layout(EditorCx& cx);

// The tool row's hint for the tool.
ui::AppText tool_hint(EditorTool tool);

}  // namespace vantor_app::editor
