#include "sequence_sound.hpp"

#include <algorithm>
#include <cmath>

namespace vantor_app::transcribe {

void keep_dialogue_only(document::Sequence& sequence) {
    const auto& tracks = *sequence.audio_tracks;
    bool has_dialogue = std::any_of(tracks.begin(), tracks.end(), [](const auto& track) {
        return track->role == document::TrackRole::Dialogue;
    });
    if (!has_dialogue) return;
    auto& list = document::make_mut(sequence.audio_tracks);
    for (auto& track : list) {
        if (track->role != document::TrackRole::Dialogue && !track->muted) {
            document::make_mut(track).muted = true;
        }
    }
}

bool has_audible_clips(const document::Sequence& sequence) {
    return std::any_of(
        sequence.audio_tracks->begin(), sequence.audio_tracks->end(), [](const auto& track) {
            return !track->muted && std::any_of(track->clips.begin(), track->clips.end(),
                                                [](const auto& clip) { return clip->enabled; });
        });
}

std::vector<float> mix_to_mono(const media::AudioBuffer& sound) {
    if (sound.channels.empty()) return {};
    std::vector<float> mono(sound.channels.front().size(), 0.f);
    const float count = float(sound.channels.size());
    for (const std::vector<float>& channel : sound.channels) {
        std::size_t n = std::min(channel.size(), mono.size());
        for (std::size_t i = 0; i < n; ++i) mono[i] += channel[i] / count;
    }
    return mono;
}

bool is_silent(std::span<const float> samples) {
    return std::none_of(samples.begin(), samples.end(),
                        [](float s) { return std::fabs(s) >= 0.0001f; });
}

}  // namespace vantor_app::transcribe
