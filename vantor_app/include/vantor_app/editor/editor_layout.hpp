#pragma once
// The title bar's content until the top bar view takes it over.

#include "ui/chrome/title_bar.hpp"
#include "vantor_app/editor/editor_cx.hpp"

namespace vantor_app::editor {

// The title bar with the compact menu strip.
ui::chrome::TitleBar render_top_bar(EditorCx& cx);

}  // namespace vantor_app::editor
