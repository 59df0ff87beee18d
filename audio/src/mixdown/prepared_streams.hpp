#pragma once
// The long clips of a Play that play their source converted, streamed rather than prepared
// whole when the graph is built.

#include <cstdint>
#include <memory>
#include <vector>

#include "audio/mixdown/collect_sequence_sound.hpp"
#include "audio/session/source_table.hpp"

namespace audio {

// For every unmuted clip of the session longer than a stream's ring whose source the table
// holds and which converts it (`plays_source_as_is` false) at the session's rate, with a stretch
// and pitch a stream can make (`streams_stretch_of`): a stream of its prepared sound entered in
// `table.prepared_streams`, `lead_frames` of it rendered from session frame `from` on. The feeder
// is started when the first stream needs its stock. Gives the streams, for the feeder.
std::vector<std::shared_ptr<ClipStream>> stream_prepared_sounds(
    const CollectedSound& collected, SourceTable& table, std::uint64_t from,
    std::uint64_t lead_frames, std::shared_ptr<StreamFeeder>& feeder);

}  // namespace audio
