#include "ffmpeg/packet_feed.hpp"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "ffmpeg/input.hpp"

namespace media::ffmpeg {

using base::MediaError;

std::expected<bool, MediaError> feed_next_packet(
    AVFormatContext* input, AVCodecContext* decoder, AVPacket* packet, int stream,
    const std::function<void(const AVPacket&)>& before_sending) {
    for (;;) {
        const int read = av_read_frame(input, packet);
        if (read == AVERROR_EOF) {
            avcodec_send_packet(decoder, nullptr);
            return true;
        }
        if (read < 0) return std::unexpected(MediaError::decode(error_text(read)));
        if (packet->stream_index != stream) {
            av_packet_unref(packet);
            continue;
        }
        if (before_sending) before_sending(*packet);
        const int sent = avcodec_send_packet(decoder, packet);
        av_packet_unref(packet);
        if (sent < 0 && sent != AVERROR_INVALIDDATA)
            return std::unexpected(MediaError::decode(error_text(sent)));
        return false;
    }
}

}  // namespace media::ffmpeg
