/*
 * Builds the audio graph for playing either the sequence in view or the source monitor's media. A
 * track list is chosen, its sound collected and, given a cache, loaded into a source table; the
 * graph is then built from both, optionally prerolled, and its meter keys are listed. The first
 * step that fails ends the job with its error, so a caller never gets a partial build.
 */
#include "vantor_app/editor/state/monitor/sound_build.hpp"

#include <algorithm>

#include "audio/engine/audio_engine.hpp"
#include "audio/mixdown/collect_sequence_sound.hpp"
#include "audio/mixdown/prerender.hpp"
#include "audio/session/build_audio_session.hpp"
#include "document/edit/project_access.hpp"

namespace vantor_app::editor::monitor {

namespace {

base::AudioError invalid(std::string detail) {
    return base::AudioError::with_detail(base::AudioErrorKind::Invalid, std::move(detail));
}

std::expected<document::TrackList, base::AudioError> sequence_tracks(const SoundRequest& request) {
    const auto index = document::edit::active_index(request.project);
    if (!index) return std::unexpected(invalid("there is no sequence in view"));
    return (*request.project.timeline.sequences)[*index]->audio_tracks;
}

// Keys are appended in a fixed order: the tracks, then the buses, then one key of kind 2 without
// an id. The kind keeps a track and a bus with equal ids apart.
void add_meter_slots(SoundBuild& build, const audio::CollectedSound& collected) {
    const auto& tracks = *collected.session.tracks;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const audio::MeterKey key{.kind = 0, .id = tracks[i]->id};
        build.meter_keys.push_back(key);
        // A session track beyond the end of track_ids still gets a meter key, but no entry linking
        // it to a document track.
        if (i < collected.track_ids.size())
            build.metered_tracks.push_back({.key = key, .track = collected.track_ids[i]});
    }
    for (const auto& bus : *collected.session.buses)
        build.meter_keys.push_back({.kind = 1, .id = bus->id});
    build.meter_keys.push_back({.kind = 2});
}

}  // namespace

// Zero and negative positions start at frame 0, which also keeps a negative count out of the
// unsigned result.
std::uint64_t playback_frame(std::uint32_t rate, base::Time position) {
    return position.num > 0 ? std::uint64_t(base::time_to_frames(rate, 1, position, true)) : 0;
}

// Wraps the media item in a temporary audio track with one clip, so that source playback can go
// through the same collecting code as a sequence. The ids are taken from above the project's
// next_id without advancing it, and the project itself is left unchanged.
std::expected<document::TrackList, base::AudioError> source_monitor_tracks(
    const SoundRequest& request) {
    const document::MediaItem* item =
        request.source
            ? document::edit::find_media(request.project.timeline.media, request.source->media)
            : nullptr;
    if (!item) return std::unexpected(invalid("the source monitor's media is missing"));
    // Media without a duration still gets a clip one sample long, 1/48000 s at a rate of 48000. A
    // rate of zero counts as 1, so the denominator stays valid.
    const base::Time one_sample{1, std::max<std::int64_t>(request.rate, 1)};
    const base::Time length = std::max(item->duration, one_sample);
    const std::uint64_t next = request.project.timeline.next_id;
    document::Track track = document::Track::create(next + 1, document::TrackKind::Audio, "");
    auto clip =
        document::Clip::create(next + 2, document::MediaSource{item->id}, base::Time{}, length);
    if (auto inserted = track.insert_clip(std::move(clip)); !inserted)
        return std::unexpected(invalid(inserted.error().text()));
    return document::share_list(
        std::vector<document::Shared<document::Track>>{document::share(std::move(track))});
}

SoundResult build_playback_sound_job(SoundRequest request) {
    auto tracks = request.plays_source ? source_monitor_tracks(request) : sequence_tracks(request);
    if (!tracks) return std::unexpected(tracks.error());
    const audio::CollectedSound collected =
        audio::collect_sequence_sound(request.project, *tracks, request.rate);
    audio::SourceTable table;
    const std::uint64_t from = playback_frame(request.rate, request.from);
    // Without a cache nothing is loaded and the graph is built over an empty source table.
    if (request.cache) {
        if (auto loaded = audio::load_playback_sound(collected, *request.cache, table, from,
                                                     request.block_frames, request.feeder);
            !loaded)
            return std::unexpected(loaded.error());
    }
    auto graph =
        audio::build_audio_session(collected.session, table, request.rate, request.block_frames);
    if (!graph) return std::unexpected(graph.error());
    SoundBuild build{.graph = std::make_unique<audio::MixGraph>(std::move(*graph)),
                     .rate = request.rate};
    // Preroll starts from the same frame that was passed to the loading step, and works on the
    // graph after it has moved into the build.
    if (request.preroll) audio::preroll_graph(*build.graph, from, request.block_frames);
    add_meter_slots(build, collected);
    return build;
}

}  // namespace vantor_app::editor::monitor
