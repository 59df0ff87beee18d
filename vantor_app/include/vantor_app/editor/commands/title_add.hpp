#pragma once
// A new title of a ready-made style at the playhead of the tab in view: the left panel's title
// cards and the New Title key. Main thread, inside an update of the editor.

#include <string_view>

#include "vantor_app/editor/editor_cx.hpp"

namespace vantor_app::editor {

// The style's title (title_layer_for_style) from the playhead, 10 s long for a rolling title and
// 4 s otherwise, on the first video track after the first that is unlocked and free there, else
// on a new video track "V"; it alone becomes the selection, as "Title". When a step was added the
// editor shows the Edit workspace with the inspector's Text tab and the guide's "title" step is
// ticked. A refusal is reported; nothing without a tab in view.
void add_title(EditorCx& cx, std::string_view style);
// The "headline" style.
void on_new_title(EditorCx& cx);

}  // namespace vantor_app::editor
