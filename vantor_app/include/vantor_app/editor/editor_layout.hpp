#pragma once
// The regions of the editor window until the editor views take them over: the title bar's
// content and the layout of the tab in view.

#include "platform/ui/element.hpp"
#include "ui/chrome/title_bar.hpp"
#include "vantor_app/editor/editor_cx.hpp"

namespace vantor_app::editor {

// The title bar with the compact menu strip.
ui::chrome::TitleBar render_top_bar(EditorCx& cx);
// The open tabs by name, the one in view marked, filling the row.
platform::ui::AnyElement render_layout(EditorCx& cx);

}  // namespace vantor_app::editor
