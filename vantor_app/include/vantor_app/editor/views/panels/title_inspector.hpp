#pragma once
// The Edit workspace's Text page: the selected title clip's text, font, weight and slant,
// size, alignment, colours, shadow, box, position, motions, letter spacing, outline and length.
// Every control edits that clip only, one undo step each (quick slider changes merge). The
// text area is the editor's TitleInput for the clip: made when the clip is first inspected, and
// loaded with the stored text whenever that differs from what it last committed or was made
// with (an undo, a redo, another edit), unless an input method is composing.

#include "platform/ui/element.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor::panels {

// The placeholder "no-title" with New Title when no title clip is selected (the first selected
// clip decides).
platform::ui::AnyElement render_title_inspector(EditorCx& cx);

}  // namespace vantor_app::editor::panels
