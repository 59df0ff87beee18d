/*
 * Draws the search box around the editor's shared search input and reads its text back as a
 * lower-case query. Both go through panel_search_input, so whichever runs first creates the input
 * and the two work on the same text.
 */
#include "vantor_app/editor/views/panels/search_field.hpp"

#include "base/case_mapping.hpp"
#include "platform/kit/assets.hpp"
#include "platform/kit/components/text_input.hpp"
#include "platform/ui/div.hpp"
#include "ui/theme/colours.hpp"
#include "ui/theme/type_style.hpp"
#include "vantor_app/editor/views/panels/panel_search.hpp"

namespace vantor_app::editor::panels {

namespace pui = platform::ui;

pui::Div render_search_field(EditorCx& cx) {
    const ui::ThemeColours& c = ui::theme_colours(cx.app());
    return ui::apply_type_style(pui::div(), ui::BODY)
        .id("panel-search")
        .flex_1()
        .min_w(pui::px(0))
        .flex_row()
        .items_center()
        .gap(6)
        .h(pui::px(30))
        .px(8)
        .rounded(6)
        .bg(c.sunken_fill)
        .border(1)
        .border_color(c.border)
        .child(pui::div().text_color(c.text_muted).child(platform::kit::icon("search", 14)))
        .child(pui::div()
                   .flex_1()
                   .min_w(pui::px(0))
                   .child(platform::kit::text_input(panel_search_input(cx))));
}

// Only the query is lowered here, so callers need lower-case text to match it against.
std::string panel_search_query(EditorCx& cx) {
    return base::to_lower(cx.app().read(panel_search_input(cx)).text());
}

// "icons/search.svg" gives "search". Prefix and suffix are stripped independently, so "search.svg"
// gives the same and a bare "search" is returned as it is.
std::string kit_icon_name(std::string_view path) {
    if (path.starts_with("icons/")) path.remove_prefix(6);
    if (path.ends_with(".svg")) path.remove_suffix(4);
    return std::string(path);
}

}  // namespace vantor_app::editor::panels
