#pragma once
// The title inspector's controls as actions that carry their edit of one title clip
// (control_actions.hpp says how they travel): the text, a number of its look, the alignment, bold
// and italic, the shadow and box switches, a swatch's colour and a motion.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "document/rgba.hpp"
#include "document/title_spec.hpp"
#include "vantor_app/editor/state/control_actions.hpp"

namespace vantor_app::editor {

enum class TitleStyle : std::uint8_t { Bold, Italic };
enum class TitleColourTarget : std::uint8_t { Text, Outline, Box };
// The title's sliders: the text size in px, the x and y in percent of the frame, the motion's
// length in seconds, the letter spacing, the outline in px, the box's opacity in percent and
// the clip's length in seconds.
enum class TitleNumber : std::uint8_t {
    Size,
    X,
    Y,
    MotionLength,
    Tracking,
    Outline,
    BoxOpacity,
    Duration
};
enum class TitleSwitch : std::uint8_t { Shadow, Box };

}  // namespace vantor_app::editor

namespace vantor_edits {

using vantor_app::editor::TitleColourTarget;
using vantor_app::editor::TitleNumber;
using vantor_app::editor::TitleStyle;
using vantor_app::editor::TitleSwitch;

// The text area's whole text.
struct SetTitleText final : ControlAction<SetTitleText> {
    static constexpr std::string_view action_name = "vantor_edits::SetTitleText";
    std::uint64_t clip = 0;
    std::string text;
    SetTitleText() = default;
    SetTitleText(std::uint64_t clip_id, std::string typed) : clip(clip_id), text(std::move(typed)) {}
    friend bool operator==(const SetTitleText&, const SetTitleText&) = default;
};
LUMORA_REGISTER_ACTION(SetTitleText)

// A slider's value.
struct SetTitleNumber final : ControlAction<SetTitleNumber> {
    static constexpr std::string_view action_name = "vantor_edits::SetTitleNumber";
    std::uint64_t clip = 0;
    TitleNumber field = TitleNumber::Size;
    double value = 0;
    SetTitleNumber() = default;
    SetTitleNumber(std::uint64_t clip_id, TitleNumber number, double v)
        : clip(clip_id), field(number), value(v) {}
    friend bool operator==(const SetTitleNumber&, const SetTitleNumber&) = default;
};
LUMORA_REGISTER_ACTION(SetTitleNumber)

// The alignment control's segment.
struct PickTitleAlign final : ControlAction<PickTitleAlign> {
    static constexpr std::string_view action_name = "vantor_edits::PickTitleAlign";
    std::uint64_t clip = 0;
    std::size_t segment = 0;
    PickTitleAlign() = default;
    PickTitleAlign(std::uint64_t clip_id, std::size_t pick) : clip(clip_id), segment(pick) {}
    friend bool operator==(const PickTitleAlign&, const PickTitleAlign&) = default;
};
LUMORA_REGISTER_ACTION(PickTitleAlign)

// The bold or italic button.
struct ToggleTitleStyle final : ControlAction<ToggleTitleStyle> {
    static constexpr std::string_view action_name = "vantor_edits::ToggleTitleStyle";
    std::uint64_t clip = 0;
    TitleStyle style = TitleStyle::Bold;
    ToggleTitleStyle() = default;
    ToggleTitleStyle(std::uint64_t clip_id, TitleStyle which) : clip(clip_id), style(which) {}
    friend bool operator==(const ToggleTitleStyle&, const ToggleTitleStyle&) = default;
};
LUMORA_REGISTER_ACTION(ToggleTitleStyle)

// The shadow or box switch's state.
struct SetTitleSwitch final : ControlAction<SetTitleSwitch> {
    static constexpr std::string_view action_name = "vantor_edits::SetTitleSwitch";
    std::uint64_t clip = 0;
    TitleSwitch which = TitleSwitch::Shadow;
    bool on = false;
    SetTitleSwitch() = default;
    SetTitleSwitch(std::uint64_t clip_id, TitleSwitch toggle, bool state)
        : clip(clip_id), which(toggle), on(state) {}
    friend bool operator==(const SetTitleSwitch&, const SetTitleSwitch&) = default;
};
LUMORA_REGISTER_ACTION(SetTitleSwitch)

// A swatch's colour for the text, the outline or the box.
struct PickTitleColour final : ControlAction<PickTitleColour> {
    static constexpr std::string_view action_name = "vantor_edits::PickTitleColour";
    std::uint64_t clip = 0;
    TitleColourTarget target = TitleColourTarget::Text;
    document::Rgba colour;
    PickTitleColour() = default;
    PickTitleColour(std::uint64_t clip_id, TitleColourTarget part, document::Rgba picked)
        : clip(clip_id), target(part), colour(picked) {}
    friend bool operator==(const PickTitleColour&, const PickTitleColour&) = default;
};
LUMORA_REGISTER_ACTION(PickTitleColour)

// How the title comes in (`enter`) or goes out.
struct PickTitleMotion final : ControlAction<PickTitleMotion> {
    static constexpr std::string_view action_name = "vantor_edits::PickTitleMotion";
    std::uint64_t clip = 0;
    bool enter = true;
    document::TitleMotion motion = document::TitleMotion::None;
    PickTitleMotion() = default;
    PickTitleMotion(std::uint64_t clip_id, bool in, document::TitleMotion choice)
        : clip(clip_id), enter(in), motion(choice) {}
    friend bool operator==(const PickTitleMotion&, const PickTitleMotion&) = default;
};
LUMORA_REGISTER_ACTION(PickTitleMotion)

}  // namespace vantor_edits
