/*
 * Gives the editor a transparent title bar with a compact menu strip, whatever the editor's state.
 */
#include "vantor_app/editor/editor_layout.hpp"

namespace vantor_app::editor {

ui::chrome::TitleBar render_top_bar(EditorCx&) {
    ui::chrome::TitleBar bar;
    bar.transparent = true;
    bar.menu_strip = ui::chrome::MenuStrip{.compact = true};
    return bar;
}

}  // namespace vantor_app::editor
