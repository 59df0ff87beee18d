/*
 * Renders a range of the sequence, or all of it, into a two-channel buffer held in memory. The
 * clips' sounds are loaded into a source table first, because the graph is built from that table.
 * The range then becomes a first frame and a count, and the graph is mixed from there block by
 * block. A failed step or a cancel ends the work with an error and no partial sound.
 */
#include "audio/mixdown/mixdown_sequence.hpp"

#include <algorithm>
#include <cmath>

#include "audio/mixdown/collect_sequence_sound.hpp"
#include "audio/mixdown/prerender.hpp"
#include "audio/session/build_audio_session.hpp"
#include "audio/session/mix_render.hpp"

namespace audio {

namespace {

constexpr std::uint64_t mixdown_block = 4096;

std::uint64_t frames_at(double seconds, std::uint32_t rate) {
    const double frames = std::round(std::max(seconds, 0.0) * rate);
    // A double of 2^64 or more cannot be cast to this type, so huge values become the maximum
    // before that point.
    return frames >= 1.8e19 ? UINT64_MAX : std::uint64_t(frames);
}

}  // namespace

std::expected<std::pair<std::uint64_t, std::uint64_t>, base::AudioError> mixdown_frames(
    double start, double end, std::uint32_t rate) {
    const std::uint64_t first = frames_at(start, rate);
    std::uint64_t last = frames_at(end, rate);
    // An empty or backward range still gives one frame: 2 s to 2 s at 48000 gives first 96000 and
    // count 1.
    if (last <= first) last = first + 1;
    if (last - first > max_mixdown_frames)
        return std::unexpected(base::AudioError::with_detail(base::AudioErrorKind::Limit,
                                                             "too much audio to hold in memory"));
    return std::pair{first, last - first};
}

std::expected<media::AudioBuffer, base::AudioError> mixdown_sequence(
    const document::Project& project, const document::TrackList& video_tracks,
    const document::TrackList& audio_tracks, media::MediaCache& cache, std::uint32_t rate,
    std::optional<std::pair<base::Time, base::Time>> range,
    const std::function<bool(float)>& progress) {
    const CollectedSound collected = collect_sequence_sound(project, audio_tracks, rate);
    SourceTable table;
    if (auto loaded = mix_sequence_audio(collected, cache, table); !loaded)
        return std::unexpected(loaded.error());

    double start = 0;
    double end = 0;
    if (range) {
        start = std::max(range->first.seconds(), 0.0);
        end = range->second.seconds();
    } else {
        end = document::Sequence::duration(video_tracks, audio_tracks).seconds();
    }

    auto graph = build_audio_session(collected.session, table, rate, mixdown_block);
    if (!graph) return std::unexpected(graph.error());

    const auto span = mixdown_frames(start, end, rate);
    if (!span) return std::unexpected(span.error());
    const auto [first, frames] = *span;

    const std::uint64_t latency = graph->latency_frames;
    // The graph's output lags by `latency` frames, so that many more are mixed and later cut from
    // the front: 10000 frames with a latency of 500 take blocks of 4096, 4096 and 2308.
    const std::uint64_t total = frames + latency;
    std::vector<std::vector<float>> channels(2, std::vector<float>(total, 0.0f));
    float* out[2] = {channels[0].data(), channels[1].data()};
    for (std::uint64_t done = 0; done < total;) {
        const std::uint64_t n = std::min(total - done, mixdown_block);
        mix_render(*graph, first + done, n, out, done);
        done += n;
        // The share done counts the latency frames too, and a false return discards the mix even
        // after the last block.
        if (progress && !progress(float(done) / float(total)))
            return std::unexpected(base::AudioError::cancelled());
    }
    for (std::vector<float>& channel : channels)
        channel.erase(channel.begin(), channel.begin() + std::ptrdiff_t(latency));
    return media::AudioBuffer::create(std::move(channels), rate);
}

}  // namespace audio
