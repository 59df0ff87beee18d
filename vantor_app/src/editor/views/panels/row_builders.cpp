/*
 * Builds the slider, switch, keyframe-button and labelled rows that panels share. Plain values
 * such as ids, the current value and the slider's maximum are worked out first and then turned
 * into elements. The clip is only read here: a slider move or keyframe click is sent out as an
 * edit action carrying the clip's id.
 */
#include "vantor_app/editor/views/panels/row_builders.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/kit/components/toggles.hpp"
#include "platform/ui/div.hpp"
#include "ui/theme/advanced_mode.hpp"
#include "ui/widgets/slider.hpp"
#include "vantor_app/editor/state/clip_actions.hpp"

namespace vantor_app::editor::panels {

namespace pui = platform::ui;
namespace doc = document;
using ui::AppText;
using ui::components::slider::Slider;

// One step moves the last digit shown: 0 decimals give 1, 1 gives 0.1 and 2 give 0.01.
double slider_step(std::uint16_t decimals) {
    return std::pow(10.0, -double(decimals));
}

// "opacity" and 7 give "opacity-7", so the same control on two clips has two different ids.
std::string control_id(std::string_view name, std::uint64_t id) {
    return std::string(name) + "-" + std::to_string(id);
}

// The value is sampled at t, but the animated flag says only that the parameter has a key
// somewhere, not that one sits at t. The keyframe id is filled in advanced mode alone, and its
// absence is what makes render_clip_param_row leave the button out.
ClipParamRow clip_param_row(std::string_view prefix, const doc::ClipBody& clip, base::Time t,
                            ClipParam which, bool advanced) {
    const doc::Param& param = clip_param(clip, which);
    ClipParamRow row{control_id(prefix, clip.id), param.number_at(t), !param.keys.empty(),
                     std::nullopt};
    if (advanced) row.keyframe_id = control_id(std::string(prefix) + "-kf", clip.id);
    return row;
}

// Precondition: the clip has audio, since its fades are read straight from there. The maximum is
// the clip's duration held between 0.1 and 10 seconds: a 4 s clip gives 4, a 60 s clip 10 and a
// 0.05 s clip 0.1, so the slider's range never shrinks to nothing.
FadeRow clip_fade_row(std::string_view prefix, const doc::ClipBody& clip, bool fade_in) {
    const base::Time fade = fade_in ? clip.audio->fade_in : clip.audio->fade_out;
    return {control_id(prefix, clip.id), fade.seconds(),
            std::max(std::min(clip.duration.seconds(), 10.0), 0.1)};
}

ui::components::tooltip::Tip keyframe_tip() {
    return {std::string(ui::app_texts(AppText::animate)),
            std::string(ui::app_texts(AppText::animate_tip)), std::nullopt, "Keyframe"};
}

pui::AnyElement render_keyframe_button(EditorCx& cx, std::string id, bool animated,
                                       ui::widgets::IconClick on_click) {
    return ui::widgets::IconButton(pui::ElementId(std::move(id)), "diamond")
        .tip(keyframe_tip())
        .selected(animated)
        .on_click(std::move(on_click))
        .render(cx.window, cx.app());
}

// The range's reset value becomes the slider's default, and its decimals set both the step and the
// digits shown, so the two can't drift apart. An empty unit leaves the slider without one.
Slider ranged_slider(std::string id, std::string label, double value, ParamRange range,
                     std::string_view unit) {
    Slider slider = Slider(pui::ElementId(std::move(id)), std::move(label))
                        .value(value)
                        .range(range.min, range.max)
                        .default_value(range.reset)
                        .step(slider_step(range.decimals))
                        .decimals(range.decimals);
    if (!unit.empty()) slider = std::move(slider).unit(std::string(unit));
    return slider;
}

namespace {

// The zero minimum width lets the element shrink below its content's natural width; without it a
// wide control could push its neighbour out of the row.
pui::AnyElement grow(pui::AnyElement element) {
    return pui::div().flex_1().min_w(pui::px(0)).child(std::move(element));
}

// The content and the button beside it, bottoms aligned, 4 px apart.
pui::AnyElement with_button(pui::AnyElement content, pui::AnyElement button) {
    return pui::div()
        .flex_row()
        .items_end()
        .gap(4)
        .child(grow(std::move(content)))
        .child(std::move(button));
}

}  // namespace

// The handlers capture the clip's id, not the clip, because they run after this render and the
// reference may be gone by then. The slider's edit also carries the t its shown value was sampled
// at.
pui::AnyElement render_clip_param_row(EditorCx& cx, std::string_view prefix, std::string label,
                                      const doc::ClipBody& clip, base::Time t, ClipParam which,
                                      ParamRange range, std::string unit) {
    const ClipParamRow row =
        clip_param_row(prefix, clip, t, which, ui::advanced_mode_enabled(cx.app()));
    const std::uint64_t id = clip.id;
    pui::AnyElement slider = ranged_slider(row.slider_id, std::move(label), row.value, range, unit)
                                 .on_change(dispatching<double>([id, which, t](double value) {
                                     return vantor_edits::SetClipParam(id, which, t, value);
                                 }))
                                 .render(cx.window, cx.app());
    // The flex row stays even without a button, since the slider's growth needs a row as its
    // parent.
    if (!row.keyframe_id) return pui::div().flex_row().child(grow(std::move(slider)));
    return with_button(
        std::move(slider),
        render_keyframe_button(
            cx, *row.keyframe_id, row.animated,
            pui::make_shared_fn<void(const pui::ClickEvent&, pui::Window&, pui::App&)>(
                dispatching<pui::ClickEvent>([id, which](const pui::ClickEvent&) {
                    return vantor_edits::ToggleClipParamKeyframe(id, which);
                }))));
}

pui::AnyElement render_clip_fade_row(EditorCx& cx, std::string_view prefix, std::string label,
                                     const doc::ClipBody& clip, bool fade_in) {
    const FadeRow row = clip_fade_row(prefix, clip, fade_in);
    // Runs from 0 to the row's maximum, resets to 0 and has one decimal, so it moves in steps of
    // 0.1 s.
    return ranged_slider(row.slider_id, std::move(label), row.value, {0, row.max, 0, 1}, "s")
        .on_change(dispatching<double>([clip = clip.id, fade_in](double seconds) {
            return vantor_edits::SetClipFade(clip, fade_in, seconds);
        }))
        .render(cx.window, cx.app());
}

pui::AnyElement render_inspector_value_row(EditorCx& cx, std::uint64_t clip, base::Time t,
                                           std::string_view name, std::string label, double value,
                                           int axis) {
    // Whole pixels from -2000 to 2000, resetting to 0. The axis is passed through to the edit
    // unchanged, so the caller must match it to the value it passes in.
    return ranged_slider(control_id(name, clip), std::move(label), value, {-2000, 2000, 0, 0}, "px")
        .on_change(dispatching<double>([clip, t, axis](double value) {
            return vantor_edits::SetClipPosition(clip, t, axis, value);
        }))
        .render(cx.window, cx.app());
}

// Puts the position keyframe button beside content the caller has already rendered, so one button
// can serve several sliders. Each click toggles at the t of this render.
pui::AnyElement render_keyframe_toggle(EditorCx& cx, std::uint64_t clip, bool animated,
                                       base::Time t, pui::AnyElement content,
                                       std::string_view prefix) {
    return with_button(
        std::move(content),
        render_keyframe_button(
            cx, control_id(prefix, clip), animated,
            pui::make_shared_fn<void(const pui::ClickEvent&, pui::Window&, pui::App&)>(
                dispatching<pui::ClickEvent>([clip, t](const pui::ClickEvent&) {
                    return vantor_edits::TogglePositionKeyframe(clip, t);
                }))));
}

// The label keeps a fixed 96 px that may not shrink, so the controls of stacked rows start at the
// same x however long their labels are.
pui::AnyElement panel_column_element(std::string label, pui::AnyElement control) {
    return pui::div()
        .flex_row()
        .items_center()
        .gap(8)
        .child(pui::div()
                   .w(pui::px(96))
                   .flex_shrink(0)
                   .text_size(13)
                   .line_height(18)
                   .font_weight(400)
                   .child(std::move(label)))
        .child(grow(std::move(control)));
}

// The label is used twice: copied as the switch's accessible name first, then moved into the
// visible text. Swapping the two would leave the switch with a moved-from name.
pui::AnyElement render_switch_row(EditorCx& cx, std::string id, std::string label, bool on,
                                  platform::kit::ToggleHandler handler,
                                  std::optional<ui::components::tooltip::Tip> tip) {
    platform::kit::Switch toggle = platform::kit::Switch(pui::ElementId(std::move(id)))
                                       .accessible_name(label)
                                       .checked(on)
                                       .on_click(std::move(handler));
    if (tip) toggle = std::move(toggle).tooltip(ui::components::tooltip::tip(std::move(*tip)));
    return pui::div()
        .flex_row()
        .items_center()
        .justify_between()
        .gap(8)
        .child(pui::div().text_size(13).line_height(18).font_weight(400).child(std::move(label)))
        .child(std::move(toggle).render(cx.window, cx.app()));
}

}  // namespace vantor_app::editor::panels
