#pragma once
// A sequence's sound mixed offline into a stereo buffer: collected, loaded and pre-rendered,
// compiled with blocks of 4096 frames and rendered over the range, with the slowest rack's
// latency taken off the start. Export asks for 48000 Hz, transcription for 16000 Hz.

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <utility>

#include "base/media_error.hpp"
#include "base/time.hpp"
#include "document/project.hpp"
#include "document/sequence.hpp"
#include "media/cache/audio_buffer.hpp"
#include "media/cache/media_cache.hpp"

namespace audio {

// The most stereo frames one mixdown holds.
inline constexpr std::uint64_t max_mixdown_frames = 750'000'000;

// The frames a mixdown from `start` to `end` seconds holds: round(start x rate) to
// round(end x rate), negative times as 0, at least one; Limit "too much audio to hold in memory"
// beyond `max_mixdown_frames`.
std::expected<std::pair<std::uint64_t, std::uint64_t>, base::AudioError> mixdown_frames(
    double start, double end, std::uint32_t rate);

// The range (start held at 0 or later), or 0 to the sequence's duration over both track lists;
// at least one frame. `progress` gets the fraction done after each block and answers false to
// stop. Fails with the session build's error, Limit "too much audio to hold in memory" beyond
// `max_mixdown_frames`, or Cancelled.
std::expected<media::AudioBuffer, base::AudioError> mixdown_sequence(
    const document::Project& project, const document::TrackList& video_tracks,
    const document::TrackList& audio_tracks, media::MediaCache& cache, std::uint32_t rate,
    std::optional<std::pair<base::Time, base::Time>> range,
    const std::function<bool(float)>& progress);

}  // namespace audio
