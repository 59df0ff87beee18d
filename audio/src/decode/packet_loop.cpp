// The packets are read on a thread of their own, a bounded queue ahead of the decoding: FFmpeg's
// reading and parsing of a file then runs beside the decoding and converting of what it read.

#include <memory>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "base/bounded_channel.hpp"
#include "decode/decoder_error.hpp"
#include "decode/packet_decoder.hpp"
#include "media/ffmpeg/handles.hpp"

namespace audio {

using base::AudioError;
using base::AudioErrorKind;

namespace {

// Packets read ahead of the decoder at most; a reader that got that far ahead waits until half
// of them are taken.
constexpr std::size_t packets_ahead = 64;

// What the reading hands on, in reading order; the queue closes after the last.
struct ReadItem {
    enum class Kind { Packet, DamagedRead, Failed, TooManyPackets };
    Kind kind = Kind::Packet;
    media::ffmpeg::PacketPtr packet;  // of the stream, for a Packet
    int code = 0;                     // FFmpeg's, for Failed
};
using ReadQueue = base::BoundedChannel<ReadItem>;

// Reads `input` up to its end, its first failure, past max_packets, or until the queue closes.
void read_packets(AVFormatContext& input, int stream, std::uint64_t max_packets,
                  ReadQueue& queue) {
    std::uint64_t packets = 0;
    for (;;) {
        media::ffmpeg::PacketPtr packet(av_packet_alloc());
        if (!packet) {
            queue.send({ReadItem::Kind::Failed, {}, AVERROR(ENOMEM)});
            break;
        }
        const int read = av_read_frame(&input, packet.get());
        if (is_end_of_input(read)) break;
        if (is_damaged_read(read)) {
            if (!queue.send({ReadItem::Kind::DamagedRead, {}, 0})) break;
            continue;
        }
        if (read < 0) {
            queue.send({ReadItem::Kind::Failed, {}, read});
            break;
        }
        if (++packets > max_packets) {
            queue.send({ReadItem::Kind::TooManyPackets, {}, 0});
            break;
        }
        if (packet->stream_index != stream) continue;
        if (!queue.send({ReadItem::Kind::Packet, std::move(packet), 0})) break;
    }
    queue.close();
}

std::expected<void, AudioError> decode_packets(ReadQueue& queue, PacketDecoder& decoder,
                                               DecodeOutput& out) {
    while (std::optional<ReadItem> item = queue.receive()) {
        switch (item->kind) {
            case ReadItem::Kind::Packet:
                if (auto decoded = decoder.decode(*item->packet, out); !decoded) return decoded;
                break;
            case ReadItem::Kind::DamagedRead:
                if (auto counted = out.count_damaged_packet(); !counted) return counted;
                break;
            case ReadItem::Kind::Failed:
                return std::unexpected(map_decoder_error(item->code));
            case ReadItem::Kind::TooManyPackets:
                return std::unexpected(
                    AudioError::with_detail(AudioErrorKind::Limit, "too many packets"));
        }
    }
    return decoder.drain(out);
}

}  // namespace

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
    ReadQueue queue(packets_ahead, packets_ahead / 2);
    std::jthread reader([&] { read_packets(input, stream, limits.max_packets, queue); });
    // Ending early, the decoding closes the queue, which stops the reader before it is joined.
    struct CloseAtEnd {
        ReadQueue& queue;
        ~CloseAtEnd() { queue.close(); }
    } close_at_end{queue};
    return decode_packets(queue, decoder, out);
}

}  // namespace audio
