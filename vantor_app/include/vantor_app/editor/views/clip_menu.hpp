#pragma once
// The timeline's clip context menu, drawn above everything at the point where it was opened
// (switching sides at the window's edges): split, speed, freeze, copy, paste settings,
// duplicate, link, on or off, combine, scene cuts, delete and delete closing the gap. A row
// dispatches its action, then vantor::CloseMenu; a press outside the menu closes it unless a
// drag is under way. Main thread only.

#include <optional>
#include <span>
#include <string_view>

#include "platform/ui/element.hpp"
#include "ui/i18n/app_texts.hpp"
#include "vantor_app/editor/state/actions.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor {

struct ClipMenuRow {
    std::string_view id;
    ui::AppText label;
    // Keystroke form ("secondary-k"); empty for none.
    std::string_view key;
    ActionMaker action;
    bool destructive = false;
    // A separator goes before this row.
    bool after_separator = false;
};

// The rows in order.
std::span<const ClipMenuRow> clip_menu_rows();

// The menu while Editor::open_menu is the clip menu; none otherwise.
std::optional<platform::ui::AnyElement> render_clip_menu(EditorCx& cx);

}  // namespace vantor_app::editor
