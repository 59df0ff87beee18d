#include "vantor_app/editor/editor_layout.hpp"

#include <string>

#include "platform/ui/div.hpp"
#include "ui/theme/colours.hpp"

namespace vantor_app::editor {

namespace pui = platform::ui;

ui::chrome::TitleBar render_top_bar(EditorCx&) {
    ui::chrome::TitleBar bar;
    bar.transparent = true;
    bar.menu_strip = ui::chrome::MenuStrip{.compact = true};
    return bar;
}

pui::AnyElement render_layout(EditorCx& cx) {
    const ui::ThemeColours& c = ui::theme_colours(cx.app());
    pui::Div tabs = pui::div().id("editor-tabs").flex_row().gap(8).p(8);
    for (std::size_t i = 0; i < cx.editor.tabs.size(); ++i) {
        const OpenDocument& tab = cx.editor.tabs[i];
        const bool active = cx.editor.active_tab == i;
        tabs = std::move(tabs).child(pui::div()
                                         .id("editor-tab-" + std::to_string(tab.document_id))
                                         .px(10)
                                         .text_color(active ? c.text : c.text_muted)
                                         .child(tab.name));
    }
    return pui::div()
        .id("editor-layout")
        .flex_1()
        .flex_col()
        .track_focus(cx.editor.editing_focus)
        .child(std::move(tabs))
        .into_element();
}

}  // namespace vantor_app::editor
