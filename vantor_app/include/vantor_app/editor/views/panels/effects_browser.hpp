#pragma once
// The left panel's Effects tab: the search field, then per category with rows its caption and
// one row "fx-<id>" per effect with its preview (or icon until the previews are filed), its name
// and a tooltip; a click dispatches vantor_edits::PickEffect. The first render that finds a row without a
// preview starts the editor's one preview job.

#include "platform/ui/element.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor::panels {

platform::ui::AnyElement render_effects_browser(EditorCx& cx);

}  // namespace vantor_app::editor::panels
