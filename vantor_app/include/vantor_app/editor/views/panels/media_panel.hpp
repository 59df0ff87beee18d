#pragma once
// The left panel's Media tab: the search field with the import button, the kind filter, the
// folders (advanced mode), the missing-files banner, and the shown items as cards in a virtual
// list, two to a row, or the empty state. A card opens in the source monitor on a double click,
// offers its menu on a secondary press, and drags out as a MediaDrag under a DragLabel.

#include <cstdint>
#include <set>

#include "platform/ui/element.hpp"
#include "ui/widgets/menu.hpp"
#include "vantor_app/editor/state/card_drags.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor::panels {

// An empty element without a tab in view.
platform::ui::AnyElement render_media_panel(EditorCx& cx);

// The media items the tab's clips use (used_media), kept in the tab and read again only when
// its sequences change, so frames without an edit do not walk the clips.
const std::set<std::uint64_t>& tab_used_media(OpenDocument& tab);

// The card menu's five entries ("media-open", "media-append", "media-overwrite",
// "media-reveal", "media-remove"); a pick runs `close` first, then dispatches its use of the
// item (vantor_edits::UseMedia).
ui::components::menu::Menu build_media_menu(ui::components::menu::Menu menu, std::uint64_t media,
                                            ui::components::menu::MenuHandler close);

}  // namespace vantor_app::editor::panels
