#pragma once
// The one record of limits under which every reader of outside data works.

#include <chrono>
#include <cstdint>
#include <expected>

#include "base/media_error.hpp"

namespace base {

struct MediaLimits {
    std::chrono::nanoseconds probe_timeout = std::chrono::seconds(20);
    std::uint64_t max_text_bytes = 67108864;
    std::uint64_t max_pixels = 140000000;
    double max_duration_seconds = 172800.0;
    std::uint64_t max_streams = 64;
    std::uint64_t max_boxes = 200000;
    std::uint64_t max_box_depth = 24;
    std::uint64_t max_box_bytes = 67108864;
    std::uint64_t max_samples = 20000000;
    std::uint64_t max_xml_nodes = 2000000;
    std::uint64_t max_xml_depth = 64;
    std::uint64_t max_captions = 100000;
    std::uint64_t max_events = 100000;
    std::uint64_t max_clips = 200000;
    std::uint64_t max_tracks = 256;
    std::uint64_t max_markers = 100000;
    std::uint64_t max_caption_bytes = 65536;
    std::uint32_t max_side = 16384;
    std::uint32_t max_audio_channels = 32;

    // Damaged "a frame has no size" for a zero side, Limit for a side above `max_side` or more
    // than `max_pixels` pixels; the side rule is checked first.
    std::expected<void, MediaError> check_frame_size(std::uint32_t width,
                                                     std::uint32_t height) const;
    // Limit "{bytes} bytes is more than {max_text_bytes}" for a text over the largest size.
    std::expected<void, MediaError> check_text_size(std::uint64_t bytes) const;
};

}  // namespace base
