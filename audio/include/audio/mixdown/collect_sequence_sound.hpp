#pragma once
// A sequence's audio tracks as a session description: each track's mix settings, ducking and
// effect chain; clips as flat records in frames with nested sequences unfolded, trimmed to what
// sounds; cross-dissolve and cross-fade transitions as overlapping fades; and the clips the
// engine cannot play from their media (reversed, keyed or panned volume, speeds beyond the
// graph's stretch range) listed for pre-rendering. Collection never fails: what the project
// does not hold is skipped.

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "audio/session/audio_session.hpp"
#include "base/time.hpp"
#include "document/clip.hpp"
#include "document/project.hpp"
#include "document/sequence.hpp"
#include "document/track.hpp"

namespace audio {

// One clip to render before the session is compiled.
struct PrerenderJob {
    std::uint64_t id = 0;  // its entry in the source table, apart from every media id
    document::Clip clip;   // start, duration and in point trimmed to what sounds
    std::uint64_t media = 0;
};

struct CollectedSound {
    AudioSession session;
    std::vector<std::uint64_t>
        sources;  // media that clips play directly, once each, first use first
    std::vector<PrerenderJob> prerender;
    std::vector<std::uint64_t> track_ids;  // document ids, in session track order
};

// Pre-render identifiers count up from here, passing over the project's media ids.
inline constexpr std::uint64_t prerender_id_base = std::uint64_t(1) << 62;

// Deeper nesting is silent.
inline constexpr std::uint8_t max_nesting_depth = 8;

// The ducking depth in dB from the track's "duck_db" extra: a finite JSON number, at least 0,
// at most 40; none for 0, for another kind of value or without the key.
std::optional<float> track_duck_db(const document::Track& track);

// Every audio track in order, muted and soloed ones too, at `sample_rate`.
CollectedSound collect_sequence_sound(const document::Project& project,
                                      const document::TrackList& audio_tracks,
                                      std::uint32_t sample_rate);

}  // namespace audio
