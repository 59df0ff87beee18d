#pragma once
// What a probe reports of a media file and its tracks.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/time.hpp"
#include "media/codec.hpp"
#include "media/colour_info.hpp"
#include "media/frame_rate.hpp"

namespace media {

enum class ContainerKind : std::uint8_t {
    Mp4 = 0,
    QuickTime = 1,
    MpegTs = 2,
    Matroska = 3,
    WebM = 4,
    Avi = 5,
    Mxf = 6,
    MpegPs = 7,
    Unknown = 8,
};

// The container told by the first bytes of a file (`head`, at most 512) and its size.
ContainerKind sniff_container(std::span<const std::uint8_t> head, std::uint64_t size);

struct StartTimecode {
    std::uint32_t frame = 0;  // the frame number in the first timecode sample
    FrameRate rate;
    bool drop_frame = false;
    friend bool operator==(const StartTimecode&, const StartTimecode&) = default;
};

// Horizontal and vertical pixel spacing.
struct PixelAspect {
    std::uint32_t h = 1;
    std::uint32_t v = 1;
    friend bool operator==(const PixelAspect&, const PixelAspect&) = default;
};

struct VideoTrackInfo {
    std::optional<std::uint64_t> frame_count;
    FrameCadence cadence;
    VideoCodec codec;
    PixelAspect pixel_aspect;
    base::Time duration;
    std::optional<FrameRate> frame_rate;
    ColourInfo colour;
    std::uint32_t track_id = 0;
    std::uint32_t width = 0;  // coded, before rotation
    std::uint32_t height = 0;
    std::uint16_t rotation = 0;  // clockwise: 0, 90, 180 or 270
    bool has_alpha = false;
};

struct AudioTrackInfo {
    std::optional<std::string> language;  // absent for none and "und"
    AudioCodec codec;
    base::Time duration;
    std::uint32_t track_id = 0;
    std::uint32_t channels = 0;
    std::uint32_t sample_rate = 0;
};

struct MediaProbe {
    std::string path;
    std::vector<VideoTrackInfo> video_tracks;  // in container order
    std::vector<AudioTrackInfo> audio_tracks;
    std::vector<base::Time> keyframe_times;  // of the first video track the box reader read
    std::string reader;                      // which reader answered
    std::optional<StartTimecode> start_timecode;
    std::uint64_t file_size = 0;
    base::Time duration;
    ContainerKind container = ContainerKind::Unknown;
};

}  // namespace media
