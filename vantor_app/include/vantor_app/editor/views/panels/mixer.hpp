#pragma once
// The Audio workspace's mixer: the loudness of the last seconds of playback, one section per
// sound track of the sequence in view (level meter, role, volume, pan in the advanced mode,
// music under speech on music tracks, mute and solo, five sound presets), and the footer's
// loudness, normalise and add-track buttons. The model reads the tab in view and the playback
// readings; the builder attaches the mixer commands. The rows are a virtual list that scrolls
// itself, its state kept in the tab: a frame builds only the rows in view and 300 px on
// either side.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "document/track.hpp"
#include "platform/ui/element.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor::panels {

// The meter's fill, 0 .. 1: (20 log10(max(level, 1e-6)) + 60) / 60, held within 0 .. 1; no
// level or a NaN level gives 0.
double meter_fill(std::optional<float> level);
// Louder than -3 dBFS: drawn in the warning colour.
inline bool meter_warns(double fill) {
    return fill > 0.95;
}

struct MixerTrack {
    std::uint64_t id = 0;
    std::string title;  // "A{n}  {name}", the name as the track's timeline header gives it
    double meter = 0;
    document::TrackRole role = document::TrackRole::None;
    double volume_db = 0;
    std::optional<double> pan;  // advanced mode only
    bool music = false;         // the music-under-speech switch is shown
    double duck_db = 0;         // 0 .. 40; the switch is on above 0
    bool muted = false;
    bool solo = false;
    std::array<bool, 5> presets{};
};

struct MixerModel {
    std::optional<double> loudness;  // finite only
    std::vector<MixerTrack> tracks;
};

// The sequence's sound tracks in order with their levels (linear amplitude by track id).
MixerModel mixer_model(const document::Sequence& sequence, bool advanced,
                       const std::unordered_map<std::uint64_t, float>& levels,
                       std::optional<double> loudness);

// "{value with one decimal} LUFS".
std::string loudness_text(double lufs);

// The list, filling the height it is given; an empty element without a tab or sequence in view.
platform::ui::AnyElement render_audio_mixer(EditorCx& cx);

}  // namespace vantor_app::editor::panels
