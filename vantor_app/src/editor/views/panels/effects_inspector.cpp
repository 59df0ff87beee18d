/*
 * Shows and edits either the selected transition or the effects of the selected clip. The document
 * is first reduced to plain rows, by transition_panel for a transition and by effect_sections for
 * a clip, and the drawing functions work from those rows. Controls send vantor_edits actions that
 * name their target by id, so the document is not changed while drawing. Values are read at the
 * selected clip's current time, and slider and keyframe edits are sent with that same time.
 */
#include "vantor_app/editor/views/panels/effects_inspector.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "document/edit/transitions.hpp"
#include "document/effect_catalog.hpp"
#include "platform/kit/components/toggles.hpp"
#include "platform/ui/div.hpp"
#include "ui/i18n/plural.hpp"
#include "ui/theme/advanced_mode.hpp"
#include "ui/theme/type_style.hpp"
#include "ui/widgets/button.hpp"
#include "ui/widgets/empty_state.hpp"
#include "ui/widgets/icon_button.hpp"
#include "ui/widgets/section.hpp"
#include "ui/widgets/segmented.hpp"
#include "ui/widgets/slider.hpp"
#include "vantor_app/editor/state/actions.hpp"
#include "vantor_app/editor/state/command_frame.hpp"
#include "vantor_app/editor/state/effect_actions.hpp"
#include "vantor_app/editor/state/listeners.hpp"
#include "vantor_app/editor/state/selected_clip.hpp"
#include "vantor_app/editor/views/panels/colour_column.hpp"
#include "vantor_app/editor/views/panels/placeholder.hpp"
#include "vantor_app/editor/views/panels/pointer_row.hpp"
#include "vantor_app/editor/views/panels/row_builders.hpp"
#include "vantor_app/editor/views/timeline/view_colours.hpp"

namespace vantor_app::editor::panels {

namespace pui = platform::ui;
namespace doc = document;
using ui::AppText;

// Leaves out the colour effects except "color.basic": "color.look" is skipped, while a kind
// without the "color." prefix is kept. The pointers lead into the clip's own effect list and are
// good only as long as that list is unchanged.
std::vector<const doc::Effect*> listed_effects(const doc::ClipBody& clip) {
    std::vector<const doc::Effect*> listed;
    for (const doc::Effect& effect : *clip.effects)
        if (!effect.kind.starts_with("color.") || effect.kind == "color.basic")
            listed.push_back(&effect);
    return listed;
}

// Can return fewer sections than listed_effects has entries, because an effect whose kind is not
// in the catalogue gets none. Such an effect stays in the clip.
std::vector<EffectSection> effect_sections(const doc::ClipBody& clip, base::Time t) {
    std::vector<EffectSection> sections;
    for (const doc::Effect* effect : listed_effects(clip)) {
        const doc::EffectDef* def = doc::EffectDef::by_id(effect->kind);
        if (!def) continue;
        EffectSection section{effect->id,
                              std::string(def->name()),
                              std::string(def->description()),
                              effect->enabled,
                              {}};
        // The effect's id goes into each control id, so two effects of the same kind do not share
        // controls. Effect 12 with a parameter "size" gives "fxp-12-size" for the slider and
        // "fxk-12-size" for the keyframe button.
        const std::string prefix = std::to_string(effect->id) + "-";
        // Follows the definition and not the stored parameters. The rows therefore keep the
        // catalogue's order, a parameter that was never stored shows its default, and a stored one
        // the definition does not know is not shown.
        for (const doc::ParamDef& param : def->params) {
            const auto stored = effect->params.find(std::string(param.name));
            const bool present = stored != effect->params.end();
            double value = present ? stored->second.number_at(t) : param.default_value;
            // Limits only the number shown, not the stored one: 150 with a maximum of 100 is drawn
            // as 100. A value that is not finite passes through as it is.
            if (std::isfinite(value)) value = std::clamp(value, param.min, param.max);
            // Decimals are given only to "color.basic"; other effects show whole numbers. The
            // `present` test has to come first in the last field, because `stored` may be the end
            // iterator.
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

// The types for which the panel offers a direction. For others transition_panel leaves `direction`
// unset and no direction row is drawn.
bool has_direction(doc::TransitionType type) {
    using enum doc::TransitionType;
    return type == Wipe || type == Slide || type == Push;
}

}  // namespace

// Gives a number from 0 to 3 that is used directly as the selected segment in direction_row. A
// missing parameter counts as 0, the first segment.
std::size_t transition_direction(const doc::ParamMap& params) {
    const auto found = params.find("direction");
    if (found == params.end()) return 0;
    const double value = found->second.number_at(base::Time{});
    // Written as a negated comparison so that NaN also ends up here, along with zero and negative
    // values.
    if (!(value > 0)) return 0;
    // The limit is applied before the conversion, since turning a double too large for size_t into
    // one is undefined. 2.7 becomes 2 and 9 becomes 3.
    return std::size_t(std::min(std::trunc(value), 3.0));
}

// Copies what the panel needs, so that drawing does not have to go back to the transition.
TransitionPanel transition_panel(const doc::Transition& transition) {
    TransitionPanel panel;
    panel.id = transition.id;
    panel.heading = ui::fill_placeholders(
        ui::app_texts(AppText::transition_inspector_title),
        {{"name", ui::app_texts(doc::edit::transition_label(transition.kind.type))}});
    panel.seconds = transition.duration.seconds();
    if (has_direction(transition.kind.type))
        panel.direction = transition_direction(transition.params);
    const auto catalogue = doc::edit::transition_catalogue();
    // Compares the whole kind, not just its type: the second part must be empty as well. Without a
    // match `kind_row` keeps its default.
    for (std::size_t row = 0; row < catalogue.size(); ++row)
        if (transition.kind == doc::TransitionKind{catalogue[row].type, {}}) {
            panel.kind_row = row;
            break;
        }
    return panel;
}

// Looks through the video tracks, then the audio tracks, and returns null when the id is not
// found. The sequence keeps ownership, so the pointer must not outlive it.
const doc::Transition* find_transition(const doc::Sequence& sequence, std::uint64_t id) {
    for (const doc::TrackList* tracks : {&sequence.video_tracks, &sequence.audio_tracks})
        for (const auto& track : **tracks)
            for (const auto& transition : *track->transitions)
                if (transition->id == id) return transition.get();
    return nullptr;
}

namespace {

// The closures copy the clip and effect ids. They must not hold on to `section`, which belongs to
// a list that lives only while the inspector is rendered.
pui::AnyElement header_row(EditorCx& cx, const EffectSection& section, std::uint64_t clip) {
    const std::uint64_t effect = section.id;
    const std::string id = std::to_string(section.id);
    return pui::div()
        .flex_row()
        .items_center()
        .gap(4)
        .child(platform::kit::Switch(pui::ElementId("fx-on-" + id))
                   .accessible_name(section.title)
                   .checked(section.enabled)
                   .on_click(dispatching<bool>([clip, effect](bool on) {
                       return vantor_edits::SetEffectEnabled(clip, effect, on);
                   }))
                   .render(cx.window, cx.app()))
        .child(pui::div().flex_1())
        .child(ui::widgets::IconButton(pui::ElementId("fx-up-" + id), "arrow-up")
                   .tooltip(text(AppText::move_up))
                   .on_click(dispatching<pui::ClickEvent>([clip, effect](const pui::ClickEvent&) {
                       return vantor_edits::MoveEffectUp(clip, effect);
                   }))
                   .render(cx.window, cx.app()))
        .child(ui::widgets::IconButton(pui::ElementId("fx-remove-" + id), "trash")
                   .tooltip(text(AppText::remove_effect))
                   .on_click(dispatching<pui::ClickEvent>([clip, effect](const pui::ClickEvent&) {
                       return vantor_edits::RemoveEffect(clip, effect);
                   }))
                   .render(cx.window, cx.app()));
}

// One parameter as a slider, with a keyframe button beside it in advanced mode. The name and time
// are copied into the closures, so an edit applies to the moment the row was drawn for, even if
// the playhead has moved and no new render has happened yet.
pui::AnyElement param_row(EditorCx& cx, const EffectParamRow& row, std::uint64_t clip,
                          std::uint64_t effect, base::Time t, bool advanced) {
    // The parameter's default value serves as the slider's reset value.
    ui::components::slider::Slider slider = ranged_slider(
        row.slider_id, row.label, row.value, {row.min, row.max, row.reset, row.decimals}, row.unit);
    pui::Div out = pui::div().flex_row().items_end().gap(4).child(
        pui::div()
            .flex_1()
            .min_w(pui::px(0))
            .child(std::move(slider)
                       .on_change(dispatching<double>([clip, effect, name = row.name, t](double v) {
                           return vantor_edits::SetEffectParam(clip, effect, name, t, v);
                       }))
                       .render(cx.window, cx.app())));
    // Simple mode hides only the button. The slider still edits a parameter that has keyframes.
    if (!advanced) return out;
    return std::move(out).child(render_keyframe_button(
        cx, row.keyframe_id, row.animated,
        pui::make_shared_fn<void(const pui::ClickEvent&, pui::Window&, pui::App&)>(
            dispatching<pui::ClickEvent>([clip, effect, name = row.name, t](const pui::ClickEvent&) {
                return vantor_edits::ToggleEffectKeyframe(clip, effect, name, t);
            }))));
}

// Stands in for the sections when a clip has no listed effects. Its button dispatches ShowEffects
// and does not add an effect itself.
pui::AnyElement no_effects(EditorCx& cx) {
    return pui::div().p(12).child(
        ui::components::empty::EmptyState(pui::ElementId("no-effects"), "sliders-horizontal",
                                          text(AppText::no_effects_title),
                                          text(AppText::no_effects_hint))
            .action(text(AppText::show_effects), dispatch_button<vantor::ShowEffects>())
            .render(cx.window, cx.app()));
}

pui::AnyElement direction_row(EditorCx& cx, std::uint64_t transition, std::size_t direction) {
    std::vector<ui::components::segmented::Segment> segments;
    // The order is the meaning of the stored number: left 0, right 1, up 2, down 3. Reordering the
    // names would change what existing transitions show.
    for (const AppText name : {AppText::direction_left, AppText::direction_right,
                               AppText::direction_up, AppText::direction_down})
        segments.push_back({text(name), std::nullopt, std::nullopt});
    return panel_column_element(text(AppText::direction),
                                ui::components::segmented::SegmentedControl(
                                    pui::ElementId(control_id("tr-direction", transition)))
                                    .name(text(AppText::direction))
                                    .segments(std::move(segments))
                                    .selected(direction)
                                    .compact()
                                    .wrap()
                                    .on_change(dispatching<std::size_t>(
                                        [transition](std::size_t pick) {
                                            // `pick` is the position of the segment, so choosing
                                            // "up" sends 2, the same number transition_direction
                                            // reads back.
                                            return vantor_edits::PickTransitionDirection(
                                                transition, std::uint32_t(pick));
                                        }))
                                    .render(cx.window, cx.app()));
}

// Lists the whole catalogue with the current kind marked. Row numbers are catalogue positions,
// which is also what transition_panel stores in `kind_row`, so both must walk the catalogue in the
// same order.
pui::AnyElement kind_rows(EditorCx& cx, const TransitionPanel& panel) {
    const ui::ThemeColours& theme = ui::theme_colours(cx.app());
    const timeline::ViewColours colours = timeline::view_colours(theme);
    pui::Div list = pui::div().flex_col().gap(2).role(pui::Role::List);
    const auto catalogue = doc::edit::transition_catalogue();
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        const doc::edit::TransitionEntry& entry = catalogue[i];
        const bool current = i == panel.kind_row;
        pui::Div row = pointer_row(pui::div()
                                       .id(pui::ElementId("tr-kind", std::int64_t(i)))
                                       .role(pui::Role::Button)
                                       .accessible_label(text(entry.name))
                                       .selected(current)
                                       .flex_row()
                                       .items_center()
                                       .h(pui::px(28))
                                       .px(8),
                                   theme);
        // The text colour changes together with the background, so that the name stays readable on
        // the selection colour.
        if (current) row = std::move(row).bg(colours.selection).text_color(colours.on_accent);
        list = std::move(list).child(
            std::move(row)
                .tooltip(ui::components::tooltip::tip({text(entry.name), text(entry.description),
                                                       std::nullopt,
                                                       std::string(entry.conventional_name)}))
                .on_click(dispatching<pui::ClickEvent>(
                    [transition = panel.id, type = entry.type](const pui::ClickEvent&) {
                        // Sends the entry's type and not its row number, so the edit does not
                        // depend on the list's order.
                        return vantor_edits::PickTransitionKind(transition, type);
                    }))
                .child(ui::apply_type_style(pui::div(), ui::BODY).child(text(entry.name))));
    }
    return std::move(list).into_element();
}

pui::AnyElement render_transition_panel(EditorCx& cx, const TransitionPanel& panel) {
    // Copied for the closures, because `panel` is a temporary of the caller and is gone when a
    // control is used. The length slider below runs from 0.1 to 5 seconds, with one decimal and a
    // reset to 1.
    const std::uint64_t transition = panel.id;
    pui::Div column =
        pui::div()
            .flex_col()
            .px(16)
            .py(12)
            .gap(12)
            .child(ui::apply_type_style(pui::div(), ui::BODY_STRONG).child(panel.heading))
            .child(ranged_slider(control_id("tr-duration", panel.id),
                                 text(AppText::transition_length), panel.seconds, {0.1, 5, 1, 1},
                                 "s")
                       .on_change(dispatching<double>([transition](double seconds) {
                           return vantor_edits::SetTransitionDuration(transition, seconds);
                       }))
                       .render(cx.window, cx.app()));
    // An unset direction is different from 0: unset means the row is left out, 0 means its first
    // segment is selected.
    if (panel.direction)
        column = std::move(column).child(direction_row(cx, panel.id, *panel.direction));
    return std::move(column)
        .child(kind_rows(cx, panel))
        .child(ui::components::button::Button(pui::ElementId("tr-remove"),
                                              text(AppText::transition_remove))
                   .variant(ui::components::button::ButtonVariant::Danger)
                   .icon("trash")
                   .on_click(dispatching<>(
                       [transition] { return vantor_edits::RemoveTransition(transition); }))
                   .render(cx.window, cx.app()))
        .into_element();
}

}  // namespace

// A selected transition takes precedence over a selected clip. After that come the placeholder for
// no clip, the empty state for no listed effects, and last the sections.
pui::AnyElement render_effects_inspector(EditorCx& cx) {
    const OpenDocument* tab = cx.editor.active_document();
    if (tab && tab->edits.selection.transition) {
        const doc::Sequence* sequence = active_sequence(tab->project());
        const doc::Transition* transition =
            sequence ? find_transition(*sequence, *tab->edits.selection.transition) : nullptr;
        // The selection holds only an id, which may no longer be found in the active sequence. The
        // panel then stays blank and does not go on to the clip.
        if (!transition) return pui::div();
        return render_transition_panel(cx, transition_panel(*transition));
    }
    const std::optional<SelectedClip> selected = selected_clip(cx.editor);
    if (!selected) return render_inspector_placeholder(cx.window, cx.app(), effects_placeholder);
    const doc::Clip& clip = *selected->clip;
    if (listed_effects(clip).empty()) return no_effects(cx);
    const bool advanced = ui::advanced_mode_enabled(cx.app());
    pui::Div column = pui::div().flex_col().gap(8).p(12);
    // Uses the time within the clip, and the same value goes to param_row, so the number shown and
    // the edit made from it belong to the same moment.
    for (const EffectSection& section : effect_sections(clip, selected->time_in_clip)) {
        ui::components::section::Section element(
            pui::ElementId("stack-" + std::to_string(section.id)), section.title);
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
