#pragma once
// Small projects for the sound collection and mixdown tests: media items, tracks, clips,
// transitions and nested sequences.

#include <filesystem>
#include <unordered_map>
#include <vector>

#include "audio/mixdown/collect_sequence_sound.hpp"
#include "document/project.hpp"
#include "media/cache/media_cache.hpp"

namespace audio::testing {

struct ProjectBuilder {
    document::Project project;

    void media(std::uint64_t id, const std::filesystem::path& path,
               document::MediaKind kind = document::MediaKind::Audio);
    document::Track track(std::uint64_t id) const;
    document::Clip media_clip(std::uint64_t id, std::uint64_t media, base::Time start,
                              base::Time duration) const;
    document::Clip sequence_clip(std::uint64_t id, std::uint64_t sequence, base::Time start,
                                 base::Time duration) const;
    // Puts the clip on the track, which must have room for it.
    void place(document::Track& track, document::Clip clip) const;
    void transition(document::Track& track, base::Time at, base::Time duration,
                    document::TransitionType type) const;
    void sequence(std::uint64_t id, const std::vector<document::Track>& audio_tracks);
    document::TrackList tracks(const std::vector<document::Track>& audio_tracks) const;
    // Each media item's path by its id, for the media cache.
    std::unordered_map<std::uint64_t, std::filesystem::path> sources() const;
};

// One clip (100, on track 10) of `media` from `start` for `seconds` at `ratio` times its speed
// keeping its pitch, its volume keyed to `db` at `key`: what the tests of long clips' streams play.
struct KeyedClip {
    std::uint64_t media = 1;
    base::Time start{0};
    std::int64_t seconds = 30;
    double ratio = 1;
    base::Time key{0};
    double db = 0;
};
CollectedSound collect_keyed_clip(ProjectBuilder& b, const KeyedClip& c, std::uint32_t rate);

// Media `stereo` and `mono`: forty seconds of the test sound at 44.1 kHz in two channels and in
// one, as 32-bit float WAV files.
void add_music_at_44k(ProjectBuilder& b, std::uint64_t stereo, std::uint64_t mono);

// A media cache that decodes the builder's sources from their files, keeping rendered clips
// within `rendered_budget` bytes, and long renders in `render_files` when given.
std::shared_ptr<media::MediaCache> sound_cache(
    const ProjectBuilder& b, std::uint64_t rendered_budget = 536870912,
    std::shared_ptr<media::RenderFiles> render_files = nullptr);

}  // namespace audio::testing
