#pragma once
// The audio mixer's controls as actions that carry their edit of one track (control_actions.hpp
// says how they travel): the role, volume and pan, music under speech and its amount, and a
// sound preset's tile.

#include <cstddef>
#include <cstdint>

#include "document/track.hpp"
#include "vantor_app/editor/state/control_actions.hpp"

namespace vantor_edits {

// The role control's pick.
struct PickTrackRole final : ControlAction<PickTrackRole> {
    static constexpr std::string_view action_name = "vantor_edits::PickTrackRole";
    std::uint64_t track = 0;
    document::TrackRole role = document::TrackRole::None;
    PickTrackRole() = default;
    PickTrackRole(std::uint64_t track_id, document::TrackRole pick) : track(track_id), role(pick) {}
    friend bool operator==(const PickTrackRole&, const PickTrackRole&) = default;
};
LUMORA_REGISTER_ACTION(PickTrackRole)

// The volume slider, in dB.
struct SetTrackVolume final : ControlAction<SetTrackVolume> {
    static constexpr std::string_view action_name = "vantor_edits::SetTrackVolume";
    std::uint64_t track = 0;
    double db = 0;
    SetTrackVolume() = default;
    SetTrackVolume(std::uint64_t track_id, double value) : track(track_id), db(value) {}
    friend bool operator==(const SetTrackVolume&, const SetTrackVolume&) = default;
};
LUMORA_REGISTER_ACTION(SetTrackVolume)

// The pan slider, -1 .. 1.
struct SetTrackPan final : ControlAction<SetTrackPan> {
    static constexpr std::string_view action_name = "vantor_edits::SetTrackPan";
    std::uint64_t track = 0;
    double pan = 0;
    SetTrackPan() = default;
    SetTrackPan(std::uint64_t track_id, double value) : track(track_id), pan(value) {}
    friend bool operator==(const SetTrackPan&, const SetTrackPan&) = default;
};
LUMORA_REGISTER_ACTION(SetTrackPan)

// The music-under-speech switch's state.
struct SetTrackDuck final : ControlAction<SetTrackDuck> {
    static constexpr std::string_view action_name = "vantor_edits::SetTrackDuck";
    std::uint64_t track = 0;
    bool on = false;
    SetTrackDuck() = default;
    SetTrackDuck(std::uint64_t track_id, bool state) : track(track_id), on(state) {}
    friend bool operator==(const SetTrackDuck&, const SetTrackDuck&) = default;
};
LUMORA_REGISTER_ACTION(SetTrackDuck)

// The music-under-speech amount slider, in dB.
struct SetDuckAmount final : ControlAction<SetDuckAmount> {
    static constexpr std::string_view action_name = "vantor_edits::SetDuckAmount";
    std::uint64_t track = 0;
    double db = 0;
    SetDuckAmount() = default;
    SetDuckAmount(std::uint64_t track_id, double value) : track(track_id), db(value) {}
    friend bool operator==(const SetDuckAmount&, const SetDuckAmount&) = default;
};
LUMORA_REGISTER_ACTION(SetDuckAmount)

// A sound preset's tile: preset 0 .. 4.
struct ToggleSoundPreset final : ControlAction<ToggleSoundPreset> {
    static constexpr std::string_view action_name = "vantor_edits::ToggleSoundPreset";
    std::uint64_t track = 0;
    std::size_t preset = 0;
    ToggleSoundPreset() = default;
    ToggleSoundPreset(std::uint64_t track_id, std::size_t tile) : track(track_id), preset(tile) {}
    friend bool operator==(const ToggleSoundPreset&, const ToggleSoundPreset&) = default;
};
LUMORA_REGISTER_ACTION(ToggleSoundPreset)

}  // namespace vantor_edits
