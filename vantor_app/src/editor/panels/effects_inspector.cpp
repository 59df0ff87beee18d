/*
 * Builds the inspector panel for the selected clip's effects, with one section per effect and one
 * slider per parameter. effect_sections turns the document into plain rows holding ids, labels,
 * ranges and values at the current time, and the row builders turn those into elements. Nothing
 * here edits the document while rendering: the controls carry clip and effect ids to the effect
 * commands, which run later. The keyframe buttons appear only in advanced mode.
 */
#include "vantor_app/editor/panels/effects_inspector.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "document/effect_catalog.hpp"
#include "platform/kit/components/toggles.hpp"
#include "platform/ui/div.hpp"
#include "ui/theme/advanced_mode.hpp"
#include "ui/widgets/empty_state.hpp"
#include "ui/widgets/icon_button.hpp"
#include "ui/widgets/section.hpp"
#include "ui/widgets/slider.hpp"
#include "vantor_app/editor/actions.hpp"
#include "vantor_app/editor/commands/effect_commands.hpp"
#include "vantor_app/editor/commands/listeners.hpp"
#include "vantor_app/editor/panels/colour_column.hpp"
#include "vantor_app/editor/panels/placeholder.hpp"
#include "vantor_app/editor/panels/row_builders.hpp"
#include "vantor_app/editor/panels/selected_clip.hpp"

namespace vantor_app::editor::panels {

namespace pui = platform::ui;
namespace doc = document;
using ui::AppText;

// Leaves out kinds that begin with "color.", except "color.basic", and keeps the clip's order. The
// pointers lead into the clip's own effects, so they hold only until those change.
std::vector<const doc::Effect*> listed_effects(const doc::ClipBody& clip) {
    std::vector<const doc::Effect*> listed;
    for (const doc::Effect& effect : *clip.effects)
        if (!effect.kind.starts_with("color.") || effect.kind == "color.basic")
            listed.push_back(&effect);
    return listed;
}

std::vector<EffectSection> effect_sections(const doc::ClipBody& clip, base::Time t) {
    std::vector<EffectSection> sections;
    for (const doc::Effect* effect : listed_effects(clip)) {
        const doc::EffectDef* def = doc::EffectDef::by_id(effect->kind);
        // An effect whose kind is not in the catalog has no name or parameters to show, so it gets
        // no section.
        if (!def) continue;
        EffectSection section{effect->id,
                              std::string(def->name()),
                              std::string(def->description()),
                              effect->enabled,
                              {}};
        // The effect id is part of each control id, so two effects of the same kind do not share
        // one. Effect 7 with a parameter "amount" gives "fxp-7-amount" for the slider and
        // "fxk-7-amount" for the keyframe button.
        const std::string prefix = std::to_string(effect->id) + "-";
        for (const doc::ParamDef& param : def->params) {
            const auto stored = effect->params.find(std::string(param.name));
            const bool present = stored != effect->params.end();
            // A parameter the effect does not store shows its default; a stored one is evaluated
            // at t, so an animated value is the one for that moment.
            double value = present ? stored->second.number_at(t) : param.default_value;
            // Only the shown value is limited: with a range of 0 to 100, a stored 130 appears as
            // 100 while the document keeps 130. A value that is not finite passes through
            // unchanged.
            if (std::isfinite(value)) value = std::clamp(value, param.min, param.max);
            // Decimals come from basic_param_decimals for "color.basic" and are 0 for other kinds.
            // The last field marks the row as animated only if the stored parameter has at least
            // one key, so a stored constant does not count.
            section.params.push_back(
                {"fxp-" + prefix + std::string(param.name),
                 "fxk-" + prefix + std::string(param.name), std::string(param.name),
                 std::string(param.label()), std::string(param.unit), value, param.min, param.max,
                 param.default_value,
                 effect->kind == "color.basic" ? basic_param_decimals(param.name)
                                               : std::uint16_t(0),
                 present && !stored->second.keys.empty()});
        }
        sections.push_back(std::move(section));
    }
    return sections;
}

namespace {

std::string text(AppText key) {
    return std::string(ui::app_texts(key));
}

// The listeners hold a weak editor handle and copies of the clip and effect ids. They outlive this
// call, so they must not capture section or anything else that exists only while rendering.
pui::AnyElement header_row(EditorCx& cx, const EffectSection& section, std::uint64_t clip) {
    const auto weak = cx.cx.weak_entity();
    const std::string id = std::to_string(section.id);
    return pui::div()
        .flex_row()
        .items_center()
        .gap(4)
        .child(platform::kit::Switch(pui::ElementId("fx-on-" + id))
                   .checked(section.enabled)
                   .on_click(editor_listener<bool>(
                       weak, nullptr,
                       [](EditorCx& ecx, std::uint64_t c, std::uint64_t e, bool on) {
                           on_effect_enabled_toggle(ecx, c, e, on);
                       },
                       clip, section.id))
                   .render(cx.window, cx.app()))
        .child(pui::div().flex_1())
        .child(ui::widgets::IconButton(pui::ElementId("fx-up-" + id), "arrow-up")
                   .tooltip(text(AppText::move_up))
                   .on_click(editor_listener<pui::ClickEvent>(
                       weak, nullptr,
                       [](EditorCx& ecx, std::uint64_t c, std::uint64_t e, const pui::ClickEvent&) {
                           on_effect_move_up(ecx, c, e);
                       },
                       clip, section.id))
                   .render(cx.window, cx.app()))
        .child(ui::widgets::IconButton(pui::ElementId("fx-remove-" + id), "trash")
                   .tooltip(text(AppText::remove_effect))
                   .on_click(editor_listener<pui::ClickEvent>(
                       weak, nullptr,
                       [](EditorCx& ecx, std::uint64_t c, std::uint64_t e, const pui::ClickEvent&) {
                           on_effect_remove(ecx, c, e);
                       },
                       clip, section.id))
                   .render(cx.window, cx.app()));
}

// The time t is bound into both listeners when the row is built, so a slider change or a keyframe
// toggle applies to the moment whose value the row displays.
pui::AnyElement param_row(EditorCx& cx, const EffectParamRow& row, std::uint64_t clip,
                          std::uint64_t effect, base::Time t, bool advanced) {
    const auto weak = cx.cx.weak_entity();
    ui::components::slider::Slider slider = ranged_slider(
        row.slider_id, row.label, row.value, {row.min, row.max, row.reset, row.decimals}, row.unit);
    // The slider takes the free width, and the minimum of 0 lets it shrink below its natural size,
    // which leaves room for the keyframe button beside it.
    pui::Div out = pui::div().flex_row().items_end().gap(4).child(
        pui::div()
            .flex_1()
            .min_w(pui::px(0))
            .child(std::move(slider)
                       .on_change(editor_listener<double>(
                           weak, nullptr,
                           [](EditorCx& ecx, std::uint64_t c, std::uint64_t e, std::string name,
                              base::Time at,
                              double v) { update_editor_effect_param(ecx, c, e, name, at, v); },
                           clip, effect, row.name, t))
                       .render(cx.window, cx.app())));
    // Outside advanced mode the row ends here, though a parameter that already has keys still
    // shows its value at t.
    if (!advanced) return out;
    return std::move(out).child(render_keyframe_button(
        cx, row.keyframe_id, row.animated,
        pui::make_shared_fn<void(const pui::ClickEvent&, pui::Window&, pui::App&)>(
            editor_listener<pui::ClickEvent>(
                weak, nullptr,
                [](EditorCx& ecx, std::uint64_t c, std::uint64_t e, std::string name, base::Time at,
                   const pui::ClickEvent&) { on_effect_keyframe_toggle(ecx, c, e, name, at); },
                clip, effect, row.name, t))));
}

// Used when a clip is selected but lists no effects, unlike the placeholder for no selected clip.
// Its button dispatches ShowEffects.
pui::AnyElement no_effects(EditorCx& cx) {
    return pui::div().p(12).child(
        ui::components::empty::EmptyState(pui::ElementId("no-effects"), "sliders-horizontal",
                                          text(AppText::no_effects_title),
                                          text(AppText::no_effects_hint))
            .action(text(AppText::show_effects), dispatch_button<vantor::ShowEffects>())
            .render(cx.window, cx.app()));
}

}  // namespace

pui::AnyElement render_effects_inspector(EditorCx& cx) {
    const OpenDocument* tab = cx.editor.active_document();
    // A selected transition comes before any clip and leaves this panel empty.
    if (tab && tab->edits.selection.transition) return pui::div();
    const std::optional<SelectedClip> selected = selected_clip(cx.editor);
    if (!selected) return render_inspector_placeholder(cx.window, cx.app(), effects_placeholder);
    // Refers into the document, so it serves this render only; the listeners are given clip.id
    // instead.
    const doc::Clip& clip = *selected->clip;
    // Tests the filtered list, so a clip whose effects are all colour kinds other than
    // "color.basic" also gets the empty state.
    if (listed_effects(clip).empty()) return no_effects(cx);
    const bool advanced = ui::advanced_mode_enabled(cx.app());
    pui::Div column = pui::div().flex_col().gap(8).p(12);
    // Sections are built afresh on each render, so their values follow the time within the clip.
    for (const EffectSection& section : effect_sections(clip, selected->time_in_clip)) {
        ui::components::section::Section element(
            pui::ElementId("stack-" + std::to_string(section.id)), section.title);
        // The builder calls consume the section, so it is moved through each one and assigned
        // back; dropping the assignment would lose the added child.
        element = std::move(element)
                      .description(section.description)
                      .child(header_row(cx, section, clip.id));
        for (const EffectParamRow& row : section.params)
            element = std::move(element).child(
                param_row(cx, row, clip.id, section.id, selected->time_in_clip, advanced));
        column = std::move(column).child(std::move(element).render(cx.window, cx.app()));
    }
    return column;
}

}  // namespace vantor_app::editor::panels
