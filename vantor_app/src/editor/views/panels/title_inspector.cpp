/*
 * Builds the inspector for a selected title clip, or a placeholder with a new-title button when
 * there is none. Each render reads the title's spec from the clip's fields and lays out the
 * controls from it. The controls do not change the spec themselves: they dispatch actions that
 * carry the clip's id, and a later render shows what the clip then holds. The text area is the
 * exception in keeping state between renders, in the editor's title_input.
 */
#include "vantor_app/editor/views/panels/title_inspector.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "document/title_spec.hpp"
#include "platform/kit/components/text_input.hpp"
#include "platform/ui/div.hpp"
#include "ui/theme/type_style.hpp"
#include "ui/widgets/button.hpp"
#include "ui/widgets/icon_button.hpp"
#include "ui/widgets/segmented.hpp"
#include "vantor_app/editor/state/actions.hpp"
#include "vantor_app/editor/state/listeners.hpp"
#include "vantor_app/editor/state/selected_clip.hpp"
#include "vantor_app/editor/state/title_actions.hpp"
#include "vantor_app/editor/views/panels/caption_elements.hpp"
#include "vantor_app/editor/views/panels/menus.hpp"
#include "vantor_app/editor/views/panels/placeholder.hpp"
#include "vantor_app/editor/views/panels/row_builders.hpp"

namespace vantor_app::editor::panels {

namespace pui = platform::ui;
namespace doc = document;
namespace button = ui::components::button;
using platform::kit::TextInputState;
using ui::AppText;
using Tip = ui::components::tooltip::Tip;

namespace {

std::string text(AppText key) {
    return std::string(ui::app_texts(key));
}

// The clip's text area: made for a newly inspected title clip, else loaded with the stored
// text when that moved on without it. Each change of its text dispatches the whole text.
pui::Entity<TextInputState> title_input(EditorCx& cx, std::uint64_t clip,
                                        const std::string& stored) {
    // The editor has one slot for this, so inspecting another title clip replaces the input, and
    // coming back to the first clip builds a new one from its stored text.
    std::optional<TitleInput>& kept = cx.editor.title_input;
    if (kept && kept->clip == clip) {
        const TextInputState& state = cx.app().read(kept->input);
        // A non-empty preedit means an input method is still composing. Setting the text then
        // would cut the composition short, so the load waits for a later render.
        if (const std::optional<std::string> load =
                title_text_to_load(stored, kept->loaded, !state.model().preedit().empty())) {
            cx.app().update(kept->input,
                            [&](TextInputState& input, auto& icx) { input.set_text(*load, icx); });
            // Without this the same stored text would count as new at every render and be set
            // again each time. Typing does not touch loaded; it moves only here and when the input
            // is made.
            kept->loaded = *load;
        }
        return kept->input;
    }
    pui::Entity<TextInputState> input = TextInputState::create(cx.window, cx.app(), true);
    // The placeholder and the stored text go in before the Change subscription below is made, so
    // its handler is not yet attached while the field is first filled.
    cx.app().update(input, [&](TextInputState& state, auto& icx) {
        // Also the field's name on the accessibility tree.
        state.set_placeholder(text(AppText::step_title_text), icx);
        state.set_text(stored, icx);
    });
    // The handler captures the clip id by value, so an edit goes to the clip this input was made
    // for and not to whatever is selected when it runs.
    pui::Subscription changes = cx.window.subscribe<TextInputState::Change>(
        input, [clip](pui::Entity<TextInputState> source, const TextInputState::Change&,
                      pui::Window& window, pui::App& app) {
            window.dispatch_action(vantor_edits::SetTitleText(clip, app.read(source).text()));
        });
    // The subscription is kept beside the input so that both last equally long; as a local it
    // would end with this call and typing would no longer be dispatched. Passing stored as the
    // loaded text makes the next render find nothing to load.
    kept = TitleInput{clip, input, std::move(changes), stored};
    return input;
}

pui::AnyElement caption(const ui::ThemeColours& colours, AppText key) {
    return ui::apply_type_style(pui::div(), ui::CAPTION_STRONG)
        .text_color(colours.text_secondary)
        .child(text(key))
        .into_element();
}

pui::AnyElement colour_group(EditorCx& cx, AppText label, std::string_view prefix,
                             TitleColourTarget target, std::uint64_t clip,
                             const doc::Rgba& current) {
    return pui::div()
        .flex_col()
        .gap(4)
        .child(caption(ui::theme_colours(cx.app()), label))
        .child(render_title_colour_swatches(cx, prefix, target, clip, current))
        .into_element();
}

// A title slider "name-clip": the value held within the range (a stored title may lie outside
// it), the unit and the tip, setting the field.
pui::AnyElement title_slider(EditorCx& cx, std::string_view name, std::uint64_t clip,
                             AppText label, double value, ParamRange range, std::string_view unit,
                             TitleNumber field, std::optional<Tip> tip = std::nullopt) {
    // NaN is tested first because std::clamp hands NaN back unchanged. For the size slider, with a
    // range of 12 to 300 and a reset of 96, a stored 500 shows as 300 and NaN as 96. Only the
    // shown value is held in range; drawing the slider does not write to the title.
    ui::components::slider::Slider slider = ranged_slider(
        control_id(name, clip), text(label),
        std::isnan(value) ? range.reset : std::clamp(value, range.min, range.max), range, unit);
    if (tip) slider = std::move(slider).tooltip(std::move(*tip));
    // One action serves all the title sliders, and field tells them apart. The value goes out in
    // the slider's own unit: moving the horizontal position to 25 sends 25, although the spec
    // holds 0.25, so the receiver has to convert it.
    return std::move(slider)
        .on_change(dispatching<double>([clip, field](double v) {
            return vantor_edits::SetTitleNumber(clip, field, v);
        }))
        .render(cx.window, cx.app());
}

// The pressed look comes from the spec at each render, and a click asks for a toggle without
// saying which state is wanted. The button therefore holds no state of its own.
pui::AnyElement style_button(EditorCx& cx, std::string id, std::string icon, AppText label,
                             bool on, std::uint64_t clip, TitleStyle style) {
    return ui::widgets::IconButton(pui::ElementId(std::move(id)), std::move(icon))
        .tooltip(text(label))
        .selected(on)
        .on_click(dispatching<pui::ClickEvent>([clip, style](const pui::ClickEvent&) {
            return vantor_edits::ToggleTitleStyle(clip, style);
        }))
        .render(cx.window, cx.app());
}

pui::AnyElement font_row(EditorCx& cx, const doc::TitleSpec& spec, std::uint64_t clip) {
    // The button's label is the title's current font name, so it follows the spec at the next
    // render.
    pui::AnyElement trigger =
        button::Button(pui::ElementId("title-font-btn"), spec.font)
            .variant(button::ButtonVariant::Secondary)
            .size(button::ButtonSize::Small)
            .tooltip(Tip{text(AppText::font), text(AppText::font_tip), std::nullopt, std::nullopt})
            .render(cx.window, cx.app());
    // The empty child with flex 1 and a zero basis takes up the spare width, which pushes the bold
    // and italic buttons to the far end of the row.
    return pui::div()
        .flex_row()
        .items_center()
        .gap(6)
        .child(render_menu_popover(
            cx, "title-font", std::move(trigger),
            [clip](ui::components::menu::Menu menu, pui::WeakEntity<Editor>, MenuClose close) {
                return build_title_font_menu(std::move(menu), clip, std::move(close));
            }))
        .child(pui::div().flex_1().flex_shrink(1).flex_basis(pui::px(0)))
        .child(style_button(cx, "title-bold", "bold", AppText::bold, spec.bold, clip,
                            TitleStyle::Bold))
        .child(style_button(cx, "title-italic", "italic", AppText::italic, spec.italic, clip,
                            TitleStyle::Italic))
        .into_element();
}

// The segment index and the enum value are used as the same number: selected casts spec.align to
// an index, and a pick is sent back as an index. The order of title_alignments must therefore
// match the values of the enum; reordering one alone would mark and set the wrong alignment.
pui::AnyElement align_control(EditorCx& cx, const doc::TitleSpec& spec, std::uint64_t clip) {
    std::vector<ui::components::segmented::Segment> segments;
    for (const AppText label : title_alignments())
        segments.push_back({text(label), std::nullopt, std::nullopt});
    return ui::components::segmented::SegmentedControl(pui::ElementId("title-align"))
        .name(text(AppText::title_alignment))
        .segments(std::move(segments))
        .selected(std::size_t(spec.align))
        .full_width()
        .on_change(dispatching<std::size_t>(
            [clip](std::size_t pick) { return vantor_edits::PickTitleAlign(clip, pick); }))
        .render(cx.window, cx.app());
}

// Sends the new state itself, unlike style_button, which only asks for a toggle.
pui::AnyElement switch_of(EditorCx& cx, std::string id, AppText label, bool on,
                          std::uint64_t clip, TitleSwitch which) {
    return render_switch_row(cx, std::move(id), text(label), on,
                             dispatching<bool>([clip, which](bool state) {
                                 return vantor_edits::SetTitleSwitch(clip, which, state);
                             }));
}

// Takes the clip as well as the spec because the id and the duration live on the clip. The rows
// appear in the order they are added here. The box and outline rows depend on the spec, so they
// come and go on the render after the value changes.
pui::AnyElement title_page(EditorCx& cx, const doc::Clip& clip, const doc::TitleSpec& spec) {
    const std::uint64_t id = clip.id;
    pui::Div column =
        pui::div()
            .id("title-inspector")
            .flex_col()
            .pt(12)
            .pb(12)
            .pl(16)
            .pr(16)
            .gap(12)
            .child(ui::apply_type_style(pui::div(), ui::BODY)
                       .id("title-text")
                       .px(8)
                       .py(6)
                       .rounded(6)
                       .border(1)
                       .border_color(ui::theme_colours(cx.app()).border)
                       .child(platform::kit::text_area(title_input(cx, id, spec.text), 84)))
            .child(font_row(cx, spec, id))
            .child(title_slider(cx, "title-size", id, AppText::text_size, spec.size,
                                {12, 300, 96, 0}, "px", TitleNumber::Size))
            .child(align_control(cx, spec, id))
            .child(colour_group(cx, AppText::text_colour, "text", TitleColourTarget::Text, id,
                                spec.color))
            .child(switch_of(cx, "title-shadow", AppText::text_shadow, spec.shadow, id,
                             TitleSwitch::Shadow))
            .child(switch_of(cx, "title-box", AppText::text_box, spec.boxed, id,
                             TitleSwitch::Box));
    // Box colour and opacity share one stored value: the opacity slider shows the alpha of
    // box_color times 100, so an alpha of 0.5 reads 50 %.
    if (spec.boxed)
        column = std::move(column).child(
            pui::div()
                .flex_col()
                .gap(4)
                .child(caption(ui::theme_colours(cx.app()), AppText::caption_box_colour))
                .child(render_title_colour_swatches(cx, "box", TitleColourTarget::Box, id,
                                                    spec.box_color))
                .child(title_slider(cx, "title-box-opacity", id, AppText::caption_box_opacity,
                                    double(spec.box_color.a) * 100, {0, 100, 100, 0}, "%",
                                    TitleNumber::BoxOpacity)));
    // Positions are stored as fractions and shown as percentages, so 0.5 reads 50, which is also
    // the reset value. The two choice rows use the same list of motions, and their last argument
    // separates the entrance from the exit. Both share the single motion length set below them.
    column =
        std::move(column)
            .child(title_slider(cx, "title-x", id, AppText::transform_x, spec.x * 100,
                                {0, 100, 50, 0}, "%", TitleNumber::X))
            .child(title_slider(cx, "title-y", id, AppText::transform_y, spec.y * 100,
                                {0, 100, 50, 0}, "%", TitleNumber::Y))
            .child(render_title_choice_row(cx, title_motions(), "title-in", spec.enter, id, true))
            .child(render_title_choice_row(cx, title_motions(), "title-out", spec.exit, id, false))
            .child(title_slider(cx, "title-motion", id, AppText::animation_length,
                                spec.motion_seconds, {0, 3, 0.5, 1}, "s",
                                TitleNumber::MotionLength))
            .child(title_slider(
                cx, "title-tracking", id, AppText::letter_spacing, spec.tracking,
                {-200, 800, 0, 0}, "", TitleNumber::Tracking,
                Tip{text(AppText::letter_spacing), text(AppText::letter_spacing_tip), std::nullopt,
                    "Tracking"}))
            .child(title_slider(cx, "title-outline", id, AppText::outline, spec.outline,
                                {0, 20, 0, 0}, "px", TitleNumber::Outline,
                                Tip{text(AppText::outline), text(AppText::outline_tip),
                                    std::nullopt, "Stroke"}));
    // At a width of 0, which is also the slider's reset value, there is no outline to colour, so
    // the swatches are left out. The stored width is tested here, not the clamped one the slider
    // shows.
    if (spec.outline > 0)
        column = std::move(column).child(colour_group(cx, AppText::caption_outline_colour,
                                                      "outline", TitleColourTarget::Outline, id,
                                                      spec.outline_color));
    // The length comes from the clip, not from the title's fields. The slider ends at 60, so a
    // clip of 90 seconds shows 60 while its real duration stays as it is until the slider is
    // moved.
    return std::move(column)
        .child(title_slider(cx, "title-duration", id, AppText::title_duration,
                            clip.duration.seconds(), {0.5, 60, 4, 1}, "s",
                            TitleNumber::Duration))
        .into_element();
}

}  // namespace

pui::AnyElement render_title_inspector(EditorCx& cx) {
    const std::optional<SelectedClip> selected = selected_clip(cx.editor);
    // Null both when nothing is selected and when the selected clip has another kind of source;
    // either way the placeholder is shown. Otherwise it points into the clip, so it must not be
    // kept beyond this call.
    const auto* title =
        selected ? std::get_if<doc::TitleSource>(&selected->clip->source) : nullptr;
    if (!title)
        return render_inspector_placeholder(
            cx.window, cx.app(), title_placeholder,
            ui::components::empty::EmptyAction{
                text(AppText::new_title),
                pui::make_shared_fn<void(pui::Window&, pui::App&)>(
                    dispatch_button<vantor::NewTitle>())});
    // The handlers made inside copy the clip id and enum values instead of referring to the clip
    // or the spec, since they run after this call has returned. New controls need to do the same.
    return title_page(cx, *selected->clip, doc::read_title_spec(title->fields));
}

}  // namespace vantor_app::editor::panels
