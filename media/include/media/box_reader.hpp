#pragma once
// Our own reader of the box structure of MP4 and QuickTime files: the facts the platform layer
// does not give (start timecode, key-frame times, sample counts, pixel aspect, colour, track
// header rotation, frame cadence), read under the limits of MediaLimits without decoding media.

#include <array>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/media_error.hpp"
#include "base/media_limits.hpp"
#include "base/time.hpp"
#include "media/codec.hpp"
#include "media/frame_rate.hpp"
#include "media/media_probe.hpp"

namespace media {

struct TimecodeFormat {
    bool drop_frame = false;
    std::uint32_t timescale = 0;
    std::uint32_t frame_duration = 0;
    std::uint8_t frames_per_second = 0;
};

// What one 'trak' box holds.
struct BoxTrack {
    std::vector<SampleRun> time_to_sample;                                    // stts
    std::vector<std::pair<std::uint32_t, std::int32_t>> composition_offsets;  // ctts
    std::vector<std::pair<std::uint32_t, std::uint32_t>> sample_to_chunk;     // stsc
    std::vector<std::uint32_t> sample_sizes;                 // stsz without a constant size
    std::vector<std::uint64_t> chunk_offsets;                // stco or co64
    std::optional<std::vector<std::uint32_t>> sync_samples;  // stss, numbered from 1
    std::optional<std::string> language;                     // mdhd
    std::uint64_t media_duration = 0;
    std::uint32_t media_timescale = 0;
    std::int64_t media_start = 0;             // elst
    std::optional<PixelAspect> pixel_aspect;  // pasp
    std::optional<std::uint16_t> depth;
    std::optional<ColourInfo> colour;  // colr
    std::optional<TimecodeFormat> timecode_format;
    std::uint32_t track_id = 0;
    FourCc handler{};                      // hdlr inside mdia
    std::array<std::int32_t, 9> matrix{};  // tkhd: a b u c d v x y w
    std::uint32_t constant_sample_size = 0;
    std::uint32_t sample_count = 0;  // stsz; with a constant size, at most what the file holds
    FourCc sample_format{};          // first stsd entry
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t channels = 0;
    std::uint32_t sample_rate = 0;
};

struct MovieBoxes {
    std::vector<BoxTrack> tracks;  // in file order
    std::optional<StartTimecode> start_timecode;
    std::uint32_t timescale = 0;  // mvhd
    std::uint64_t duration = 0;
};

// Reads the boxes of the file at `path`, `file_size` bytes long.
std::expected<MovieBoxes, base::MediaError> read_movie_boxes(const std::filesystem::path& path,
                                                             std::uint64_t file_size,
                                                             const base::MediaLimits& limits);

VideoTrackInfo video_track_from_boxes(const BoxTrack& track);
AudioTrackInfo audio_track_from_boxes(const BoxTrack& track);

// Presentation times of the sync samples of a video track, ascending; empty when unknown. Only the
// first `sample_count` samples of the time-to-sample table have times.
std::vector<base::Time> keyframe_times(const BoxTrack& track);

// Rotation from a track header matrix (16.16 values): 90, 180, 270 or 0.
std::uint16_t rotation_from_matrix(const std::array<std::int32_t, 9>& matrix);

}  // namespace media
