#pragma once
// The left panel's search field as the media panel and the effects browser show it: the search
// icon and the shared one-line input in a rounded frame, and the query it holds.

#include <string>

#include "platform/ui/div.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor::panels {

// The icon "search" at 14 px and the shared input, taking the free width.
platform::ui::Div render_search_field(EditorCx& cx);

// The shared input's whole text lower-cased (full Unicode mapping), not trimmed.
std::string panel_search_query(EditorCx& cx);

// A kit icon name of a catalogue icon path: "icons/droplet.svg" gives "droplet".
std::string kit_icon_name(std::string_view path);

}  // namespace vantor_app::editor::panels
