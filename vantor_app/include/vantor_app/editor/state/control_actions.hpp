#pragma once
// The actions that carry a control's edit to the commands: a view's control dispatches one with
// the edit's data (a clip, a choice, a value), and the editor root's row for its kind runs the
// command. They come from controls only, never from a key map: building one from JSON fails with
// its name. Kinds "vantor_edits::Name", apart from the editor's field-less catalogue.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "base/time.hpp"
#include "platform/ui/action.hpp"
#include "platform/ui/app.hpp"
#include "platform/ui/window.hpp"

namespace vantor_edits {

// The base of a control's action: no JSON form.
template <class Self>
struct ControlAction : platform::ui::ActionOf<Self> {
    static platform::ui::ActionBuild build(platform::ui::JsonText) {
        return std::unexpected(std::string(Self::action_name) +
                               " carries a control's edit and cannot be built from JSON");
    }
    // The kind adds nothing to compare: a kind's own == defaults to its fields.
    friend constexpr bool operator==(const ControlAction&, const ControlAction&) { return true; }
};

// The effects browser's pick of a catalogue effect for the selected clips.
struct PickEffect final : ControlAction<PickEffect> {
    static constexpr std::string_view action_name = "vantor_edits::PickEffect";
    std::string effect;
    explicit PickEffect(std::string effect_id = {}) : effect(std::move(effect_id)) {}
    friend bool operator==(const PickEffect&, const PickEffect&) = default;
};
LUMORA_REGISTER_ACTION(PickEffect)

// A look tile's pick: the look's number for the clip.
struct PickLook final : ControlAction<PickLook> {
    static constexpr std::string_view action_name = "vantor_edits::PickLook";
    std::uint64_t clip = 0;
    int look = 0;
    PickLook() = default;
    PickLook(std::uint64_t clip_id, int look_number) : clip(clip_id), look(look_number) {}
    friend bool operator==(const PickLook&, const PickLook&) = default;
};
LUMORA_REGISTER_ACTION(PickLook)

// The look's strength slider: its value for the clip.
struct SetLookAmount final : ControlAction<SetLookAmount> {
    static constexpr std::string_view action_name = "vantor_edits::SetLookAmount";
    std::uint64_t clip = 0;
    double value = 0;
    SetLookAmount() = default;
    SetLookAmount(std::uint64_t clip_id, double amount) : clip(clip_id), value(amount) {}
    friend bool operator==(const SetLookAmount&, const SetLookAmount&) = default;
};
LUMORA_REGISTER_ACTION(SetLookAmount)

// A basic colour slider: the setting's value for the clip at a time.
struct SetColourBasic final : ControlAction<SetColourBasic> {
    static constexpr std::string_view action_name = "vantor_edits::SetColourBasic";
    std::uint64_t clip = 0;
    std::string name;
    base::Time at;
    double value = 0;
    SetColourBasic() = default;
    SetColourBasic(std::uint64_t clip_id, std::string setting, base::Time time, double v)
        : clip(clip_id), name(std::move(setting)), at(time), value(v) {}
    friend bool operator==(const SetColourBasic&, const SetColourBasic&) = default;
};
LUMORA_REGISTER_ACTION(SetColourBasic)

// A curve slider: its point's value for the clip.
struct SetColourCurve final : ControlAction<SetColourCurve> {
    static constexpr std::string_view action_name = "vantor_edits::SetColourCurve";
    std::uint64_t clip = 0;
    int index = 0;
    double value = 0;
    SetColourCurve() = default;
    SetColourCurve(std::uint64_t clip_id, int point, double v)
        : clip(clip_id), index(point), value(v) {}
    friend bool operator==(const SetColourCurve&, const SetColourCurve&) = default;
};
LUMORA_REGISTER_ACTION(SetColourCurve)

// The colour file's removal from the clip.
struct ClearLut final : ControlAction<ClearLut> {
    static constexpr std::string_view action_name = "vantor_edits::ClearLut";
    std::uint64_t clip = 0;
    explicit ClearLut(std::uint64_t clip_id = 0) : clip(clip_id) {}
    friend bool operator==(const ClearLut&, const ClearLut&) = default;
};
LUMORA_REGISTER_ACTION(ClearLut)

}  // namespace vantor_edits

namespace vantor_app::editor {

// A control's listener, for events of the types `Event...` (ClickEvent for a click, double for a
// slider), that dispatches the action make(event...) builds to the window's focused path.
template <class... Event, class Make>
auto dispatching(Make make) {
    return [make = std::move(make)](const Event&... event, platform::ui::Window& window,
                                    platform::ui::App&) { window.dispatch_action(make(event...)); };
}

}  // namespace vantor_app::editor
