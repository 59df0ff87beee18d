/*
 * Draws the effects browser: a search field above the effects, grouped under category titles. On
 * each render the filter is run again with the advanced mode, the search text and whether the
 * people model is available, and what it returns is drawn in its order. A row can be clicked to
 * pick its effect or dragged as an EffectDrag, and both ways carry the effect's id. Missing
 * preview pictures are requested while the rows are being drawn.
 */
#include "vantor_app/editor/views/panels/effects_browser.hpp"

#include <string>

#include "platform/kit/assets.hpp"
#include "platform/ui/div.hpp"
#include "platform/ui/media_elements.hpp"
#include "shell/ml/models.hpp"
#include "ui/theme/advanced_mode.hpp"
#include "ui/theme/colours.hpp"
#include "ui/theme/tip.hpp"
#include "ui/theme/type_style.hpp"
#include "vantor_app/editor/results/effect_previews.hpp"
#include "vantor_app/editor/state/card_drags.hpp"
#include "vantor_app/editor/state/control_actions.hpp"
#include "vantor_app/editor/views/panels/drag_label.hpp"
#include "vantor_app/editor/views/panels/effects_browser_model.hpp"
#include "vantor_app/editor/views/panels/pointer_row.hpp"
#include "vantor_app/editor/views/panels/search_field.hpp"

namespace vantor_app::editor::panels {

namespace pui = platform::ui;

namespace {

// The box is 48 by 27, which is 16 to 9, and keeps that size for picture and icon alike, so the
// row does not move when a picture arrives.
pui::AnyElement thumbnail(EditorCx& cx, const document::EffectDef& row, const ui::ThemeColours& c) {
    pui::Div box = pui::div()
                       .w(pui::px(48))
                       .h(pui::px(27))
                       .flex_shrink(0)
                       .rounded(6)
                       .overflow_hidden()
                       .flex_row()
                       .items_center()
                       .justify_center()
                       .bg(c.sunken_fill);
    // An entry may exist with no picture in it. That counts as missing and shows the icon.
    const auto preview = cx.editor.effect_previews.find(std::string(row.id));
    if (preview != cx.editor.effect_previews.end() && preview->second)
        return std::move(box).child(pui::img(preview->second).size_full()).into_element();
    // Drawing is what starts the previews. The flag keeps rows and later renders from asking again
    // once a request has been noted.
    if (!cx.editor.effect_previews_requested) request_effect_previews(cx);
    return std::move(box)
        .text_color(c.text_muted)
        .child(platform::kit::icon(kit_icon_name(row.icon), 16))
        .into_element();
}

pui::AnyElement effect_row(EditorCx& cx, const document::EffectDef& row,
                           const ui::ThemeColours& c) {
    // An owned copy, because the click closure and the drag payload are used after this function
    // has returned. It also makes the element id unique per effect.
    const std::string id(row.id);
    return pointer_row(pui::div()
                           .id(pui::ElementId("fx-" + id))
                           .role(pui::Role::Button)
                           .accessible_label(std::string(row.name()))
                           .flex_row()
                           .items_center()
                           .h(pui::px(40))
                           .px(8)
                           .gap(10),
                       c)
        .tooltip(
            ui::components::tooltip::tip({std::string(row.name()), std::string(row.description()),
                                          std::nullopt, std::string(row.also_known_as)}))
        .on_click(dispatching<pui::ClickEvent>(
            [id](const pui::ClickEvent&) { return vantor_edits::PickEffect(id); }))
        .on_drag(EffectDrag{std::string(row.name()), id},
                 pui::Fn<pui::AnyView(const EffectDrag&, pui::Window&, pui::App&)>(
                     new_drag_label_view<EffectDrag>))
        .child(thumbnail(cx, row, c))
        .child(ui::apply_type_style(pui::div(), ui::BODY)
                   .flex_1()
                   .min_w(pui::px(0))
                   .whitespace_nowrap()
                   .overflow_hidden()
                   .text_ellipsis()
                   .child(std::string(row.name())))
        .into_element();
}

}  // namespace

pui::AnyElement render_effects_browser(EditorCx& cx) {
    const ui::ThemeColours& c = ui::theme_colours(cx.app());
    // Worked out once per render and handed to the filter, which uses it to hide the one effect
    // that needs this model.
    const bool people =
        people_model_here(shell::ml::models_global(cx.app()).services.catalogue().model);
    pui::Div column = pui::div().flex_col().pt(12).pb(12).pl(16).pr(16).gap(12).child(
        pui::div().flex_row().child(render_search_field(cx)));
    // Groups without rows are already dropped by the filter, so no title stands alone. When a
    // search matches nothing, only the search field is left.
    for (const BrowserGroup& group : effects_browser_filter(ui::advanced_mode_enabled(cx.app()),
                                                            panel_search_query(cx), people)) {
        pui::Div list = pui::div().flex_col().gap(2);
        for (const document::EffectDef* row : group.rows)
            list = std::move(list).child(effect_row(cx, *row, c));
        column = std::move(column)
                     .child(ui::apply_type_style(pui::div(), ui::CAPTION_STRONG)
                                .text_color(c.text_secondary)
                                .child(std::string(document::category_title(group.category))))
                     .child(std::move(list));
    }
    return std::move(column).into_element();
}

}  // namespace vantor_app::editor::panels
