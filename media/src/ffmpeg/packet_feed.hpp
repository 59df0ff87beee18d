#pragma once
// Feeding a decoder the packets of one stream of an input.

#include <expected>
#include <functional>

#include "base/media_error.hpp"

struct AVCodecContext;
struct AVFormatContext;
struct AVPacket;

namespace media::ffmpeg {

// Sends `decoder` the next packet of `stream` read from `input`, through `packet`; at the end
// of the input it sends the end instead and returns true. Damaged packets are passed over, as
// players do. `before_sending` sees each packet of the stream just before the decoder gets it.
std::expected<bool, base::MediaError> feed_next_packet(
    AVFormatContext* input, AVCodecContext* decoder, AVPacket* packet, int stream,
    const std::function<void(const AVPacket&)>& before_sending = {});

}  // namespace media::ffmpeg
