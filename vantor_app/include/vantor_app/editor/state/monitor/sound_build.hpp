#pragma once
// The background build of the sound playback plays: the active sequence's audio tracks, or the
// source monitor's media as one clip, loaded from the media cache for playback from a position
// and compiled into a graph for the engine's rate and block size. Any thread.

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <vector>

#include "audio/playback/playback_tick.hpp"
#include "audio/session/mix_graph.hpp"
#include "base/media_error.hpp"
#include "base/time.hpp"
#include "document/project.hpp"
#include "media/cache/media_cache.hpp"
#include "vantor_app/editor/state/editor.hpp"

namespace vantor_app::editor::monitor {

struct SoundRequest {
    std::optional<SourceView> source{};
    document::Project project{};
    std::shared_ptr<media::MediaCache> cache{};  // none plays silence
    std::uint32_t rate = 48000;
    std::uint64_t block_frames = 1024;
    // Renders streamed clips ahead; none: one of the build's own.
    std::shared_ptr<audio::StreamFeeder> feeder{};
    // The source monitor's media instead of the sequence.
    bool plays_source = false;
    // Where playback starts; streamed clips are rendered ahead from here.
    base::Time from{};
    // The graph's first block mixed from `from` too, for a Play prepared ahead.
    bool preroll = false;
};

struct SoundBuild {
    std::unique_ptr<audio::MixGraph> graph{};
    std::uint32_t rate = 0;
    // The graph's meter slots (tracks, buses, then the master) and the document tracks of the
    // track slots.
    std::vector<audio::MeterKey> meter_keys{};
    std::vector<audio::MeteredTrack> metered_tracks{};
};

using SoundResult = std::expected<SoundBuild, base::AudioError>;

// The engine frame of a playback position at `rate`: its frames rounded, 0 before the start.
std::uint64_t playback_frame(std::uint32_t rate, base::Time position);

// The source monitor's media as one audio clip from 0 over the item's whole length, at least
// one sample at the request's rate; fails without the item.
std::expected<document::TrackList, base::AudioError> source_monitor_tracks(
    const SoundRequest& request);

// Fails without the sequence in view (or, for the source, without its media item) and with the
// first load or compile error.
SoundResult build_playback_sound_job(SoundRequest request);

}  // namespace vantor_app::editor::monitor
