#pragma once
// The inspector's row builders: a slider row of an animatable clip setting with its keyframe
// button, a fade length slider, a position value slider, a keyframe button beside a row, and a
// labelled control. Each row's model is a plain function; the builders turn it into elements
// whose listeners dispatch the clip inspector's actions (state/clip_actions.hpp). Every slider
// steps by 10^-decimals, so a value can take every number it shows.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/time.hpp"
#include "platform/kit/components/toggles.hpp"
#include "document/clip.hpp"
#include "platform/ui/element.hpp"
#include "ui/theme/tip.hpp"
#include "ui/widgets/icon_button.hpp"
#include "ui/widgets/slider.hpp"
#include "vantor_app/editor/state/clip_params.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor::panels {

using editor::ClipParam;

// 10^-decimals: 1, 0.1, 0.01 …
double slider_step(std::uint16_t decimals);

// "{name}-{id}", the id of a per-clip control.
std::string control_id(std::string_view name, std::uint64_t id);

struct ParamRange {
    double min = 0;
    double max = 0;
    double reset = 0;
    std::uint16_t decimals = 0;
};

// A slider with the value and range, stepping by 10^-decimals, with the unit unless it is
// empty.
ui::components::slider::Slider ranged_slider(std::string id, std::string label, double value,
                                             ParamRange range, std::string_view unit = {});

struct ClipParamRow {
    std::string slider_id;  // prefix-ID
    // The parameter at t as a number (true 1, false 0, other kinds 0), not clamped.
    double value = 0;
    bool animated = false;
    // prefix-kf-ID, in the advanced mode only.
    std::optional<std::string> keyframe_id;
};
ClipParamRow clip_param_row(std::string_view prefix, const document::ClipBody& clip, base::Time t,
                            ClipParam which, bool advanced);

struct FadeRow {
    std::string slider_id;  // prefix-ID
    double value = 0;       // the fade in or out, in seconds
    double max = 0;         // the clip's duration held within 0.1 .. 10 s
};
FadeRow clip_fade_row(std::string_view prefix, const document::ClipBody& clip, bool fade_in);

// The keyframe buttons' tooltip: "Animate", its description and the term "Keyframe".
ui::components::tooltip::Tip keyframe_tip();

// The slider (taking the free width) and, in the advanced mode, the keyframe button, shown
// selected while the parameter has keys. Slider: SetClipParam at t; button:
// ToggleClipParamKeyframe.
platform::ui::AnyElement render_clip_param_row(EditorCx& cx, std::string_view prefix,
                                               std::string label, const document::ClipBody& clip,
                                               base::Time t, ClipParam which, ParamRange range,
                                               std::string unit);
// 0 .. the model's maximum, reset 0, one decimal, unit "s"; SetClipFade. No keyframe button.
platform::ui::AnyElement render_clip_fade_row(EditorCx& cx, std::string_view prefix,
                                              std::string label, const document::ClipBody& clip,
                                              bool fade_in);
// name-ID, -2000 .. 2000, reset 0, no decimals, unit "px"; SetClipPosition with the axis
// (0 x, 1 y) at t.
platform::ui::AnyElement render_inspector_value_row(EditorCx& cx, std::uint64_t clip, base::Time t,
                                                    std::string_view name, std::string label,
                                                    double value, int axis);
// The content in a box taking the free width, then the keyframe button prefix-ID (selected
// while animated), 4 px apart; TogglePositionKeyframe at t.
platform::ui::AnyElement render_keyframe_toggle(EditorCx& cx, std::uint64_t clip, bool animated,
                                                base::Time t, platform::ui::AnyElement content,
                                                std::string_view prefix);
// The label in a 96 px box (13/18, weight 400), then the control taking the free width,
// centred, 8 px apart.
platform::ui::AnyElement panel_column_element(std::string label, platform::ui::AnyElement control);

// The label (13/18, weight 400) and the kit's switch at the row's far end, centred, 8 px apart.
platform::ui::AnyElement render_switch_row(
    EditorCx& cx, std::string id, std::string label, bool on, platform::kit::ToggleHandler handler,
    std::optional<ui::components::tooltip::Tip> tip = std::nullopt);

// The keyframe icon button ("diamond") with its tooltip, selected while animated.
platform::ui::AnyElement render_keyframe_button(EditorCx& cx, std::string id, bool animated,
                                                ui::widgets::IconClick on_click);

}  // namespace vantor_app::editor::panels
