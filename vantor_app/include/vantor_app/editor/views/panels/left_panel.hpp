#pragma once
// The column at the left of the editor window: a tab row and one scrolling area with the
// selected tab's content (the media panel, the ready-made titles and generated clips, the
// effects browser, the transitions, the history list). Built anew on every render; its
// listeners reach the editor through its weak handle.

#include "platform/ui/element.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor::panels {

// The tab row "left-tabs" and the content in "left-scroll". In the simple mode a tab byte of 3
// or more is written back as Media first.
platform::ui::AnyElement render_left_panel(EditorCx& cx);

// The Titles tab: four title cards "template-N", then the generated-clip rows "generated-N".
platform::ui::AnyElement render_title_list(EditorCx& cx);
// The Transitions tab: the nine rows "transition-item-N", the default one with its badge.
platform::ui::AnyElement render_transition_list(EditorCx& cx);
// The History tab: a row "history-N" per step of the tab in view; empty without one.
platform::ui::AnyElement render_history_list(EditorCx& cx);

}  // namespace vantor_app::editor::panels
