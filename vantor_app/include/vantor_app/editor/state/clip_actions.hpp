#pragma once
// The clip inspector's controls as actions that carry their edit of one clip (control_actions.hpp
// says how they travel): a setting's slider and keyframe button, the fades, the position, the
// fit, mirror, crop and slow zoom, the speed presets, reverse and mute.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "base/time.hpp"
#include "vantor_app/editor/state/clip_params.hpp"
#include "vantor_app/editor/state/control_actions.hpp"

namespace vantor_edits {

using vantor_app::editor::ClipParam;

// A setting's slider: its value at the clip-local time.
struct SetClipParam final : ControlAction<SetClipParam> {
    static constexpr std::string_view action_name = "vantor_edits::SetClipParam";
    std::uint64_t clip = 0;
    ClipParam which = ClipParam::Zoom;
    base::Time at;
    double value = 0;
    SetClipParam() = default;
    SetClipParam(std::uint64_t clip_id, ClipParam setting, base::Time time, double v)
        : clip(clip_id), which(setting), at(time), value(v) {}
    friend bool operator==(const SetClipParam&, const SetClipParam&) = default;
};
LUMORA_REGISTER_ACTION(SetClipParam)

// A setting's keyframe button, at the playhead.
struct ToggleClipParamKeyframe final : ControlAction<ToggleClipParamKeyframe> {
    static constexpr std::string_view action_name = "vantor_edits::ToggleClipParamKeyframe";
    std::uint64_t clip = 0;
    ClipParam which = ClipParam::Zoom;
    ToggleClipParamKeyframe() = default;
    ToggleClipParamKeyframe(std::uint64_t clip_id, ClipParam setting)
        : clip(clip_id), which(setting) {}
    friend bool operator==(const ToggleClipParamKeyframe&,
                           const ToggleClipParamKeyframe&) = default;
};
LUMORA_REGISTER_ACTION(ToggleClipParamKeyframe)

// The fade in's (or out's) slider, in seconds.
struct SetClipFade final : ControlAction<SetClipFade> {
    static constexpr std::string_view action_name = "vantor_edits::SetClipFade";
    std::uint64_t clip = 0;
    bool fade_in = true;
    double seconds = 0;
    SetClipFade() = default;
    SetClipFade(std::uint64_t clip_id, bool in, double length)
        : clip(clip_id), fade_in(in), seconds(length) {}
    friend bool operator==(const SetClipFade&, const SetClipFade&) = default;
};
LUMORA_REGISTER_ACTION(SetClipFade)

// A position slider: the x (axis 0) or y (axis 1) at the clip-local time.
struct SetClipPosition final : ControlAction<SetClipPosition> {
    static constexpr std::string_view action_name = "vantor_edits::SetClipPosition";
    std::uint64_t clip = 0;
    base::Time at;
    int axis = 0;
    double value = 0;
    SetClipPosition() = default;
    SetClipPosition(std::uint64_t clip_id, base::Time time, int xy, double v)
        : clip(clip_id), at(time), axis(xy), value(v) {}
    friend bool operator==(const SetClipPosition&, const SetClipPosition&) = default;
};
LUMORA_REGISTER_ACTION(SetClipPosition)

// The position's keyframe button, at the clip-local time.
struct TogglePositionKeyframe final : ControlAction<TogglePositionKeyframe> {
    static constexpr std::string_view action_name = "vantor_edits::TogglePositionKeyframe";
    std::uint64_t clip = 0;
    base::Time at;
    TogglePositionKeyframe() = default;
    TogglePositionKeyframe(std::uint64_t clip_id, base::Time time) : clip(clip_id), at(time) {}
    friend bool operator==(const TogglePositionKeyframe&, const TogglePositionKeyframe&) = default;
};
LUMORA_REGISTER_ACTION(TogglePositionKeyframe)

// The fit control's choice, with the fill scale when the inspector knows it.
struct PickFitMode final : ControlAction<PickFitMode> {
    static constexpr std::string_view action_name = "vantor_edits::PickFitMode";
    std::uint64_t clip = 0;
    std::size_t choice = 0;
    std::optional<double> fill_scale;
    PickFitMode() = default;
    PickFitMode(std::uint64_t clip_id, std::size_t pick, std::optional<double> fill)
        : clip(clip_id), choice(pick), fill_scale(fill) {}
    friend bool operator==(const PickFitMode&, const PickFitMode&) = default;
};
LUMORA_REGISTER_ACTION(PickFitMode)

// A mirror button: the horizontal or the vertical flag.
struct ToggleClipFlip final : ControlAction<ToggleClipFlip> {
    static constexpr std::string_view action_name = "vantor_edits::ToggleClipFlip";
    std::uint64_t clip = 0;
    bool vertical = false;
    ToggleClipFlip() = default;
    ToggleClipFlip(std::uint64_t clip_id, bool v) : clip(clip_id), vertical(v) {}
    friend bool operator==(const ToggleClipFlip&, const ToggleClipFlip&) = default;
};
LUMORA_REGISTER_ACTION(ToggleClipFlip)

// A crop slider: edge 0 to 3 (left, top, right, bottom) in percent.
struct SetClipCrop final : ControlAction<SetClipCrop> {
    static constexpr std::string_view action_name = "vantor_edits::SetClipCrop";
    std::uint64_t clip = 0;
    std::size_t edge = 0;
    double value = 0;
    SetClipCrop() = default;
    SetClipCrop(std::uint64_t clip_id, std::size_t side, double v)
        : clip(clip_id), edge(side), value(v) {}
    friend bool operator==(const SetClipCrop&, const SetClipCrop&) = default;
};
LUMORA_REGISTER_ACTION(SetClipCrop)

// The slow zoom button.
struct AddSlowZoom final : ControlAction<AddSlowZoom> {
    static constexpr std::string_view action_name = "vantor_edits::AddSlowZoom";
    std::uint64_t clip = 0;
    explicit AddSlowZoom(std::uint64_t clip_id = 0) : clip(clip_id) {}
    friend bool operator==(const AddSlowZoom&, const AddSlowZoom&) = default;
};
LUMORA_REGISTER_ACTION(AddSlowZoom)

// The speed control's segment.
struct PickSpeedPreset final : ControlAction<PickSpeedPreset> {
    static constexpr std::string_view action_name = "vantor_edits::PickSpeedPreset";
    std::uint64_t clip = 0;
    std::size_t segment = 0;
    PickSpeedPreset() = default;
    PickSpeedPreset(std::uint64_t clip_id, std::size_t pick) : clip(clip_id), segment(pick) {}
    friend bool operator==(const PickSpeedPreset&, const PickSpeedPreset&) = default;
};
LUMORA_REGISTER_ACTION(PickSpeedPreset)

// The reverse switch's state.
struct SetClipReverse final : ControlAction<SetClipReverse> {
    static constexpr std::string_view action_name = "vantor_edits::SetClipReverse";
    std::uint64_t clip = 0;
    bool on = false;
    SetClipReverse() = default;
    SetClipReverse(std::uint64_t clip_id, bool state) : clip(clip_id), on(state) {}
    friend bool operator==(const SetClipReverse&, const SetClipReverse&) = default;
};
LUMORA_REGISTER_ACTION(SetClipReverse)

// The clip's mute switch's state.
struct SetClipMute final : ControlAction<SetClipMute> {
    static constexpr std::string_view action_name = "vantor_edits::SetClipMute";
    std::uint64_t clip = 0;
    bool on = false;
    SetClipMute() = default;
    SetClipMute(std::uint64_t clip_id, bool state) : clip(clip_id), on(state) {}
    friend bool operator==(const SetClipMute&, const SetClipMute&) = default;
};
LUMORA_REGISTER_ACTION(SetClipMute)

}  // namespace vantor_edits
