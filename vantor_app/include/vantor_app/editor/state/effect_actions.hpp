/*
 * Defines small value types that each describe one edit requested from the effects inspector or
 * the transition panel. Nothing here touches a document: an action only holds the ids of its
 * target and, where the edit needs one, the new value. Effect edits name both a clip and an
 * effect, while transition edits name a transition alone. Each type can be built empty or with its
 * data, compares by value, and is registered under its action_name right after its definition.
 */
#pragma once
// The effects inspector's controls as actions that carry their edit (control_actions.hpp says
// how they travel): an effect of a clip switched, moved up, removed, a parameter's slider and
// keyframe button; and the transition panel's direction, kind, length and removal.

#include <cstdint>
#include <string>
#include <utility>

#include "base/time.hpp"
#include "document/transition.hpp"
#include "vantor_app/editor/state/control_actions.hpp"

namespace vantor_edits {

// The effect's switch: on or off.
struct SetEffectEnabled final : ControlAction<SetEffectEnabled> {
    // A literal separate from the C++ type name, so renaming the struct or its namespace leaves
    // this string as it was.
    static constexpr std::string_view action_name = "vantor_edits::SetEffectEnabled";
    std::uint64_t clip = 0;
    std::uint64_t effect = 0;
    // The state wanted, not a request to flip: two actions built with true ask for the same result
    // whatever the effect's state was before.
    bool on = false;
    // Leaves both ids 0 and the state off; the real target comes from the other constructor or
    // from setting the fields.
    SetEffectEnabled() = default;
    SetEffectEnabled(std::uint64_t clip_id, std::uint64_t effect_id, bool state)
        : clip(clip_id), effect(effect_id), on(state) {}
    // Compares the ControlAction base and then the fields in declaration order, so a field added
    // later joins the comparison by itself. It needs the base and each field to be comparable,
    // otherwise the defaulted operator is deleted.
    friend bool operator==(const SetEffectEnabled&, const SetEffectEnabled&) = default;
};
LUMORA_REGISTER_ACTION(SetEffectEnabled)

// The effect's up button.
struct MoveEffectUp final : ControlAction<MoveEffectUp> {
    static constexpr std::string_view action_name = "vantor_edits::MoveEffectUp";
    std::uint64_t clip = 0;
    // Only the effect that moves is named, not its position; the new place has to be worked out
    // from the clip's current order.
    std::uint64_t effect = 0;
    MoveEffectUp() = default;
    MoveEffectUp(std::uint64_t clip_id, std::uint64_t effect_id) : clip(clip_id), effect(effect_id) {}
    friend bool operator==(const MoveEffectUp&, const MoveEffectUp&) = default;
};
LUMORA_REGISTER_ACTION(MoveEffectUp)

// The effect's remove button.
struct RemoveEffect final : ControlAction<RemoveEffect> {
    static constexpr std::string_view action_name = "vantor_edits::RemoveEffect";
    std::uint64_t clip = 0;
    std::uint64_t effect = 0;
    RemoveEffect() = default;
    RemoveEffect(std::uint64_t clip_id, std::uint64_t effect_id) : clip(clip_id), effect(effect_id) {}
    friend bool operator==(const RemoveEffect&, const RemoveEffect&) = default;
};
LUMORA_REGISTER_ACTION(RemoveEffect)

// A parameter's slider: its value at the clip-local time.
struct SetEffectParam final : ControlAction<SetEffectParam> {
    static constexpr std::string_view action_name = "vantor_edits::SetEffectParam";
    std::uint64_t clip = 0;
    std::uint64_t effect = 0;
    // Owned text rather than a view, so the action can outlive the control that made it. The
    // constructor takes the string by value and moves it in.
    std::string name;
    base::Time at;
    double value = 0;
    SetEffectParam() = default;
    SetEffectParam(std::uint64_t clip_id, std::uint64_t effect_id, std::string param,
                   base::Time time, double v)
        : clip(clip_id), effect(effect_id), name(std::move(param)), at(time), value(v) {}
    // The value is compared exactly, without tolerance: 0.1 + 0.2 and 0.3 make different actions,
    // and a NaN value makes an action unequal even to itself.
    friend bool operator==(const SetEffectParam&, const SetEffectParam&) = default;
};
LUMORA_REGISTER_ACTION(SetEffectParam)

// A parameter's keyframe button, at the clip-local time.
struct ToggleEffectKeyframe final : ControlAction<ToggleEffectKeyframe> {
    static constexpr std::string_view action_name = "vantor_edits::ToggleEffectKeyframe";
    std::uint64_t clip = 0;
    std::uint64_t effect = 0;
    std::string name;
    // Unlike SetEffectEnabled, this action carries no wanted state, so whether a keyframe is to be
    // added or removed can't be read from it and depends on what exists at this time.
    base::Time at;
    ToggleEffectKeyframe() = default;
    ToggleEffectKeyframe(std::uint64_t clip_id, std::uint64_t effect_id, std::string param,
                         base::Time time)
        : clip(clip_id), effect(effect_id), name(std::move(param)), at(time) {}
    friend bool operator==(const ToggleEffectKeyframe&, const ToggleEffectKeyframe&) = default;
};
LUMORA_REGISTER_ACTION(ToggleEffectKeyframe)

// The transition's direction: 0 left, 1 right, 2 up, 3 down.
struct PickTransitionDirection final : ControlAction<PickTransitionDirection> {
    static constexpr std::string_view action_name = "vantor_edits::PickTransitionDirection";
    std::uint64_t transition = 0;
    // A plain number, stored as given: PickTransitionDirection(7, 2) asks for up on transition 7.
    // A default-built action means left.
    std::uint32_t direction = 0;
    PickTransitionDirection() = default;
    PickTransitionDirection(std::uint64_t transition_id, std::uint32_t pick)
        : transition(transition_id), direction(pick) {}
    friend bool operator==(const PickTransitionDirection&,
                           const PickTransitionDirection&) = default;
};
LUMORA_REGISTER_ACTION(PickTransitionDirection)

// A kind row of the transition panel.
struct PickTransitionKind final : ControlAction<PickTransitionKind> {
    static constexpr std::string_view action_name = "vantor_edits::PickTransitionKind";
    std::uint64_t transition = 0;
    // A default-built action names a cross dissolve, so an unset kind can't be told from a chosen
    // one.
    document::TransitionType type = document::TransitionType::CrossDissolve;
    PickTransitionKind() = default;
    PickTransitionKind(std::uint64_t transition_id, document::TransitionType kind)
        : transition(transition_id), type(kind) {}
    friend bool operator==(const PickTransitionKind&, const PickTransitionKind&) = default;
};
LUMORA_REGISTER_ACTION(PickTransitionKind)

// The transition's length slider, in seconds.
struct SetTransitionDuration final : ControlAction<SetTransitionDuration> {
    static constexpr std::string_view action_name = "vantor_edits::SetTransitionDuration";
    std::uint64_t transition = 0;
    // A floating-point count of seconds, not a base::Time like the keyframe times above, so 1.5
    // means one and a half seconds.
    double seconds = 0;
    SetTransitionDuration() = default;
    SetTransitionDuration(std::uint64_t transition_id, double length)
        : transition(transition_id), seconds(length) {}
    friend bool operator==(const SetTransitionDuration&, const SetTransitionDuration&) = default;
};
LUMORA_REGISTER_ACTION(SetTransitionDuration)

// The transition panel's remove button.
struct RemoveTransition final : ControlAction<RemoveTransition> {
    static constexpr std::string_view action_name = "vantor_edits::RemoveTransition";
    std::uint64_t transition = 0;
    // The default argument makes this the default constructor too, giving id 0. With explicit, a
    // bare integer doesn't turn into a removal by implicit conversion.
    explicit RemoveTransition(std::uint64_t transition_id = 0) : transition(transition_id) {}
    friend bool operator==(const RemoveTransition&, const RemoveTransition&) = default;
};
LUMORA_REGISTER_ACTION(RemoveTransition)

}  // namespace vantor_edits
