#pragma once
// A new title of a ready-made style: the left panel's title cards (a click, or a drop on the
// timeline) and the New Title key. Main thread, inside an update of the editor.

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/time.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor {

// How long a new title of the style lasts: 10 s for a rolling title, 4 s otherwise.
base::Time title_length(std::string_view style);

// The style's title (title_layer_for_style) from `start`, title_length long, on `track` with
// overwrite, or without one on the first video track after the first that is unlocked and free
// there, else on a new video track "V"; it alone becomes the selection, as "Title". When a step
// was added the editor shows the Edit workspace with the inspector's Text tab and the guide's
// "title" step is ticked. A refusal is reported; nothing without a tab in view.
void add_title_at(EditorCx& cx, std::string_view style, base::Time start,
                  std::optional<std::uint64_t> track);
// The style's title at the playhead of the tab in view, on the free track as above.
void add_title(EditorCx& cx, std::string_view style);
// The "headline" style.
void on_new_title(EditorCx& cx);

}  // namespace vantor_app::editor
