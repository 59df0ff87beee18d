/*
 * Builds small in-memory projects that tests can render without any files. The helpers nest in
 * order: clips go into a track, tracks into a sequence, sequences into a project, and the project
 * into a context for the builder. Lists inside the document are shared values, so each append goes
 * through make_mut and each new element through share. Everything is taken by value and moved
 * along, which leaves the caller's own copies unchanged.
 */
#pragma once
// Small projects for the frame builder's tests: sequences, tracks, clips and a context.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/time.hpp"
#include "canvas/render/build_context.hpp"
#include "document/clip.hpp"
#include "document/project.hpp"
#include "document/sequence.hpp"
#include "document/track.hpp"

namespace canvas::render::test {

inline base::Time seconds(std::int64_t num, std::int64_t den = 1) {
    return base::Time::normalize(num, den);
}

inline document::Sequence make_sequence(std::uint64_t id, std::uint32_t width, std::uint32_t height,
                                        document::FrameRate rate = {30, 1}) {
    document::VideoFormat video;
    video.width = width;
    video.height = height;
    video.rate = rate;
    return document::Sequence::create(id, "sequence " + std::to_string(id), video);
}

inline document::Clip colour_clip(std::uint64_t id, document::Rgba colour, base::Time start,
                                  base::Time duration) {
    document::Clip clip =
        document::Clip::create(id, document::ColorSource{colour}, start, duration);
    // Layers are checked by this name, so id 3 is found in a frame as "colour 3".
    clip.name = "colour " + std::to_string(id);
    return clip;
}

inline document::Track video_track(std::uint64_t id, std::vector<document::Clip> clips) {
    document::Track track = document::Track::create(id, document::TrackKind::Video, "V");
    for (document::Clip& clip : clips) {
        const auto inserted = track.insert_clip(std::move(clip));
        // EXPECT and not ASSERT, because ASSERT's bare return does not compile in a function
        // returning a value. After a refused insert the test is marked failed but the track is
        // still returned.
        EXPECT_TRUE(inserted.has_value());
    }
    return track;
}

inline void add_track(document::Sequence& sequence, document::Track track) {
    // Appends at the end, so the order of calls is the stacking order, bottom track first.
    document::make_mut(sequence.video_tracks).push_back(document::share(std::move(track)));
}

inline void add_transition(document::Track& track, document::Transition transition) {
    document::make_mut(track.transitions).push_back(document::share(std::move(transition)));
}

inline document::Project project_of(std::vector<document::Sequence> sequences,
                                    std::vector<document::MediaItem> media = {}) {
    document::Project project;
    for (auto& sequence : sequences)
        document::make_mut(project.timeline.sequences)
            .push_back(document::share(std::move(sequence)));
    for (auto& item : media)
        document::make_mut(project.timeline.media).push_back(document::share(std::move(item)));
    return project;
}

inline BuildContext context_of(document::Project project, double scale = 1,
                               std::shared_ptr<media::MediaCache> cache = nullptr) {
    BuildContext context;
    context.project = std::make_shared<const document::Project>(std::move(project));
    // Without a cache from the caller each context gets a new one, so tests share no cached media.
    context.cache = cache ? std::move(cache) : media::MediaCache::create(media::CacheBudgets{});
    context.scale = scale;
    return context;
}

// The reference points into the project held by the context, so the context must outlive it.
inline const document::Sequence& sequence_of(const BuildContext& context, std::size_t i = 0) {
    return *(*context.project->timeline.sequences)[i];
}

}  // namespace canvas::render::test
