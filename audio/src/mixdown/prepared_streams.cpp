/*
 * Walks the session's clips and makes a stream for those that are long and need converting. Each
 * stream is shared between the table, under its clip's id, and the returned list, which the caller
 * hands to the feeder.
 */
#include "prepared_streams.hpp"

#include <algorithm>

#include "audio/session/clip_sound.hpp"
#include "audio/session/prepared_stream.hpp"

namespace audio {

std::vector<std::shared_ptr<ClipStream>> stream_prepared_sounds(
    const CollectedSound& collected, SourceTable& table, std::uint64_t from,
    std::uint64_t lead_frames, std::shared_ptr<StreamFeeder>& feeder) {
    const AudioSession& session = collected.session;
    const FrameRates rates = FrameRates::of(session.sample_rate, session.sample_rate);
    std::vector<std::shared_ptr<ClipStream>> streams;
    for (const auto& track : *session.tracks)
        for (const auto& clip : *track->clips) {
            if (clip->muted || clip->length <= ClipStream::kRingFrames) continue;
            if (!streams_stretch_of(*clip)) continue;
            // The table's sounds also include whole renders under their job ids, so being found
            // there does not make a clip's media a direct source.
            if (std::ranges::find(collected.sources, clip->media) == collected.sources.end())
                continue;
            const auto found = table.sounds.find(clip->media);
            if (found == table.sounds.end() || !found->second ||
                plays_source_as_is(*clip, found->second->sample_rate, rates))
                continue;
            const std::optional<ClipWindow> window = clip_window(*clip, *found->second, rates);
            if (!window) continue;
            if (!feeder) feeder = StreamFeeder::start();
            std::shared_ptr<ClipStream> stream =
                stream_prepared_sound(*clip, found->second, *window, rates, feeder->stock());
            // A clip yet to start fills from its beginning, one under way from where `from` falls:
            // start 4000 and `from` 9000 give 5000 past the window's offset.
            stream->fill_from(window->offset + (std::max(from, clip->start) - clip->start),
                              lead_frames);
            table.prepared_streams.insert_or_assign(clip->id, PreparedStream{window->key, stream});
            streams.push_back(std::move(stream));
        }
    return streams;
}

}  // namespace audio
