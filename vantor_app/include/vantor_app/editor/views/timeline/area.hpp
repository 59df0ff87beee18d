#pragma once
// The timeline area of the active document: its frame painted in three layers (rows, marks,
// the playhead in its own bounds) with the texts laid over them. The render stores the view
// values back into the document.

#include "platform/ui/element.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor {

// An empty element without an active document or when its active sequence id names none.
platform::ui::AnyElement render_timeline_area(EditorCx& cx);

}  // namespace vantor_app::editor
