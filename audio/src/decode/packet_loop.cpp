#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "decode/decoder_error.hpp"
#include "decode/packet_decoder.hpp"
#include "media/ffmpeg/handles.hpp"

namespace audio {

using base::AudioError;
using base::AudioErrorKind;

PacketTrim packet_trim(const AVPacket& packet) {
    std::size_t size = 0;
    const std::uint8_t* side = av_packet_get_side_data(&packet, AV_PKT_DATA_SKIP_SAMPLES, &size);
    if (side == nullptr || size < 8) return {};
    const auto le32 = [&](int at) {
        return std::uint32_t(side[at]) | std::uint32_t(side[at + 1]) << 8 |
               std::uint32_t(side[at + 2]) << 16 | std::uint32_t(side[at + 3]) << 24;
    };
    return {le32(0), le32(4)};
}

std::expected<void, AudioError> run_packet_loop(AVFormatContext& input, int stream,
                                                PacketDecoder& decoder, DecodeOutput& out,
                                                const AudioLimits& limits) {
    const media::ffmpeg::PacketPtr packet(av_packet_alloc());
    std::uint64_t packets = 0;
    for (;;) {
        const int read = av_read_frame(&input, packet.get());
        if (is_end_of_input(read)) break;
        if (is_damaged_read(read)) {
            if (auto counted = out.count_damaged_packet(); !counted) return counted;
            continue;
        }
        if (read < 0) return std::unexpected(map_decoder_error(read));
        if (++packets > limits.max_packets)
            return std::unexpected(
                AudioError::with_detail(AudioErrorKind::Limit, "too many packets"));
        if (packet->stream_index == stream) {
            auto decoded = decoder.decode(*packet, out);
            av_packet_unref(packet.get());
            if (!decoded) return decoded;
        } else {
            av_packet_unref(packet.get());
        }
    }
    return decoder.drain(out);
}

}  // namespace audio
