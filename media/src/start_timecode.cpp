/*
 * Finds the frame number stored in a timecode track's first sample and pairs it with a frame rate.
 * find_start_timecode picks the track, first_sample turns its chunk tables into a file position,
 * and four bytes are read there. The rate comes from the track's timescale and frame duration, or
 * else from its whole frames per second.
 */
#include "start_timecode.hpp"

#include <array>
#include <limits>
#include <numeric>

namespace media {
namespace {

struct Location {
    std::uint64_t offset;
    std::uint64_t size;
};

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
    return a > std::numeric_limits<std::uint64_t>::max() - b
               ? std::numeric_limits<std::uint64_t>::max()
               : a + b;
}

// The first sample's place, after checking the sample-to-chunk walk as far as the samples go.
std::optional<Location> first_sample(const BoxTrack& t) {
    std::uint64_t listed = 0;
    std::size_t next_size = 0;
    std::optional<Location> first;
    const std::uint64_t chunk_count = t.chunk_offsets.size();
    // Each entry covers the chunks up to the next entry's first chunk. With entries {1,2} and
    // {3,1}, four chunks and five samples, chunks 1 and 2 give two samples each and chunk 3 gives
    // the fifth, which ends the walk.
    for (std::size_t i = 0; i < t.sample_to_chunk.size() && listed < t.sample_count; ++i) {
        const auto [first_chunk, per_chunk] = t.sample_to_chunk[i];
        // Chunk numbers count from 1, so a 0 is raised to 1 to keep chunk - 1 from wrapping.
        const std::uint64_t begin = std::max<std::uint32_t>(first_chunk, 1);
        const std::uint64_t end =
            i + 1 < t.sample_to_chunk.size() ? t.sample_to_chunk[i + 1].first : chunk_count + 1;
        if (end < begin) return std::nullopt;
        for (std::uint64_t chunk = begin;
             chunk < std::min(end, chunk_count + 1) && listed < t.sample_count; ++chunk) {
            std::uint64_t offset = t.chunk_offsets[chunk - 1];
            for (std::uint32_t s = 0; s < per_chunk && listed < t.sample_count; ++s) {
                std::uint64_t size = t.constant_sample_size;
                // A constant size of 0 means that sizes are listed per sample; a list that runs
                // out rejects the whole track.
                if (size == 0) {
                    if (next_size >= t.sample_sizes.size()) return std::nullopt;
                    size = t.sample_sizes[next_size++];
                }
                if (!first) first = Location{offset, size};
                offset = saturating_add(offset, size);
                ++listed;
            }
        }
    }
    return first;
}

}  // namespace

std::optional<StartTimecode> find_start_timecode(const MediaFile& file,
                                                 const std::vector<BoxTrack>& tracks,
                                                 const base::MediaLimits& limits) {
    const BoxTrack* track = nullptr;
    for (const BoxTrack& t : tracks) {
        if (t.handler == fourcc("tmcd") && t.timecode_format) {
            track = &t;
            break;
        }
    }
    // first_sample loops once per sample, so the limit has to be checked before it runs.
    if (track == nullptr || track->sample_count > limits.max_samples) return std::nullopt;
    const auto at = first_sample(*track);
    // The offset is compared first so that the subtraction cannot wrap.
    if (!at || at->size < 4 || at->offset > file.size() || file.size() - at->offset < 4)
        return std::nullopt;
    std::array<std::uint8_t, 4> raw{};
    if (!file.read_exact_at(at->offset, raw)) return std::nullopt;
    const std::uint32_t frame = (std::uint32_t{raw[0]} << 24) | (std::uint32_t{raw[1]} << 16) |
                                (std::uint32_t{raw[2]} << 8) | raw[3];

    const TimecodeFormat& f = *track->timecode_format;
    if (f.timescale != 0 && f.frame_duration != 0) {
        // Reducing first lets 60000/2002 become 30000/1001, which the test for 1001 below relies
        // on.
        const std::uint32_t g = std::gcd(f.timescale, f.frame_duration);
        const FrameRate rate{f.timescale / g, f.frame_duration / g};
        const double value = static_cast<double>(rate.num) / rate.den;
        if (value >= 0.01 && value <= 1000.0) {
            // The drop flag counts only for rates such as 30000/1001 and 60000/1001; 24000/1001
            // ignores it.
            const bool drop = rate.den == 1001 && f.drop_frame && rate.num % 30000 == 0;
            return StartTimecode{frame, rate, drop};
        }
    }
    if (f.frames_per_second != 0) return StartTimecode{frame, {f.frames_per_second, 1}, false};
    return std::nullopt;
}

}  // namespace media
