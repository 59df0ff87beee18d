/*
 * Builds small projects in memory, collects their sound and sets up the media cache that decodes
 * their files. Tracks and clips are plain values that the caller fills first; they join the
 * project or a collection only when `sequence` or `tracks` turns them into shared lists. Clips and
 * transitions must therefore be on a track before it is handed over. Media items go straight into
 * the project's timeline, and a cache takes its paths from there when it is created, so they must
 * be added before it.
 */
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include "sequence_fixtures.hpp"

#include <gtest/gtest.h>

#include "audio/decode/file_sound_decoder.hpp"
#include "audio_fixtures.hpp"

namespace audio::testing {

// The builder must already hold `c.media`, as nothing here adds it. The track is local and goes
// straight into the collection, so the project's own sequences stay as they were.
CollectedSound collect_keyed_clip(ProjectBuilder& b, const KeyedClip& c, std::uint32_t rate) {
    document::Track track = b.track(10);
    document::Clip clip = b.media_clip(100, c.media, c.start, base::Time{c.seconds});
    clip.speed = {.ratio = c.ratio, .reverse = false, .keep_pitch = true};
    // The volume is set as a key even when `db` is 0. A keyed volume makes the collection
    // pre-render a clip that a constant one would leave to the session.
    document::make_mut(clip.audio).volume_db.set_key({.time = c.key, .value = c.db});
    b.place(track, std::move(clip));
    return collect_sequence_sound(b.project, b.tracks({track}), rate);
}

// The file is not opened, so tests that only collect may name one that does not exist. Ids are not
// checked for repeats.
void ProjectBuilder::media(std::uint64_t id, const std::filesystem::path& path,
                           document::MediaKind kind) {
    document::MediaItem item;
    item.id = id;
    item.name = path.filename().string();
    item.path = path;
    item.kind = kind;
    document::make_mut(project.timeline.media).push_back(document::share(std::move(item)));
}

document::Track ProjectBuilder::track(std::uint64_t id) const {
    return document::Track::create(id, document::TrackKind::Audio, "A" + std::to_string(id));
}

// The media id is not looked up, which lets a test place a clip whose media the project lacks.
document::Clip ProjectBuilder::media_clip(std::uint64_t id, std::uint64_t media, base::Time start,
                                          base::Time duration) const {
    return document::Clip::create(id, document::MediaSource{media}, start, duration);
}

document::Clip ProjectBuilder::sequence_clip(std::uint64_t id, std::uint64_t sequence,
                                             base::Time start, base::Time duration) const {
    return document::Clip::create(id, document::SequenceSource{sequence}, start, duration);
}

// A failed assertion returns from this method only. The test is marked as failed but runs on
// without the clip.
void ProjectBuilder::place(document::Track& track, document::Clip clip) const {
    const auto placed = track.insert_clip(std::move(clip));
    ASSERT_TRUE(placed) << placed.error().text();
}

void ProjectBuilder::transition(document::Track& track, base::Time at, base::Time duration,
                                document::TransitionType type) const {
    document::Transition t;
    // Ids count up from 1000 by the track's own transitions: 1000, 1001 and so on. They are unique
    // within a track but repeat between tracks.
    t.id = 1000 + track.transitions->size();
    t.kind.type = type;
    t.at = at;
    t.duration = duration;
    document::make_mut(track.transitions).push_back(document::share(std::move(t)));
}

// A clip can name this sequence's id before the sequence is added, so a sequence can even hold
// itself.
void ProjectBuilder::sequence(std::uint64_t id, const std::vector<document::Track>& audio_tracks) {
    document::Sequence s = document::Sequence::create(id, "S" + std::to_string(id), {});
    s.audio_tracks = tracks(audio_tracks);
    document::make_mut(project.timeline.sequences).push_back(document::share(std::move(s)));
}

// The order given is the order of the list. A call such as `tracks({t})` copies `t` into the
// vector, so later changes to `t` do not reach the result.
document::TrackList ProjectBuilder::tracks(const std::vector<document::Track>& audio_tracks) const {
    std::vector<document::Shared<document::Track>> list;
    for (const document::Track& t : audio_tracks) list.push_back(document::share(t));
    return document::share_list(std::move(list));
}

std::unordered_map<std::uint64_t, std::filesystem::path> ProjectBuilder::sources() const {
    std::unordered_map<std::uint64_t, std::filesystem::path> out;
    // `emplace` keeps the first path when an id occurs twice. Images are listed along with the
    // sounds.
    for (const auto& item : *project.timeline.media) out.emplace(item->id, item->path);
    return out;
}

void add_music_at_44k(ProjectBuilder& b, std::uint64_t stereo, std::uint64_t mono) {
    const std::string wav = " -c:a pcm_f32le";
    b.media(stereo, ffmpeg_fixture("music40_44k.wav", test_sound(44100, 2, 40) + wav));
    b.media(mono, ffmpeg_fixture("music40_44k_mono.wav", test_sound(44100, 1, 40) + wav));
}

std::shared_ptr<media::MediaCache> sound_cache(const ProjectBuilder& b,
                                               std::uint64_t rendered_budget,
                                               std::shared_ptr<media::RenderFiles> render_files) {
    // The memory ceiling of 2^40 bytes is far above what these sounds need, which leaves
    // `rendered_budget` as the limit that tests can reach.
    media::CacheServices services{std::make_shared<media::MemoryCeiling>(1ULL << 40),
                                  std::make_shared<FileSoundDecoder>()};
    services.render_files = std::move(render_files);
    auto cache = media::MediaCache::create(media::CacheBudgets{.rendered_clips = rendered_budget},
                                           std::move(services));
    // The cache gets the paths as they stand now; media added to the builder afterwards needs
    // another `set_sources`.
    cache->set_sources(b.sources());
    return cache;
}

}  // namespace audio::testing
