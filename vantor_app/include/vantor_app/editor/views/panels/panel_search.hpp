#pragma once
// The left panel's search field: one text input per editor, shared by the media panel and the
// effects and titles browser, so a query typed in one tab is in force in the other.

#include "platform/kit/components/text_input.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor::panels {

// The editor's search input. The first call makes it in the window with the kit's defaults and
// subscribes the editor to its changes (each one draws the editor again), keeping the
// subscription in the editor's list; later calls hand out the same entity.
platform::ui::Entity<platform::kit::TextInputState> panel_search_input(EditorCx& cx);

// What the subscription runs on each change of the input: the editor draws again.
void notify_editor_on_input_event(Editor& editor, platform::ui::Context<Editor>& cx);

}  // namespace vantor_app::editor::panels
