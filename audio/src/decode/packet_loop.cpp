// The packets are read in turn with their decoding, or on a thread of their own a bounded queue
// ahead of it: FFmpeg's reading and parsing of a file then runs beside the decoding and
// converting of what it read.

#include <memory>
#include <optional>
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
// of them are taken, and a decoder that caught up with the reader until a quarter are read.
constexpr std::size_t packets_ahead = 64;

// What the reading hands on, in reading order.
struct ReadItem {
    enum class Kind { Packet, DamagedRead, Failed, TooManyPackets };
    Kind kind = Kind::Packet;
    media::ffmpeg::PacketPtr packet;  // of the stream, for a Packet
    int code = 0;                     // FFmpeg's, for Failed
};

// The items of one stream's reading: nothing more at the input's end or after the first failure
// or the packet past max_packets.
class PacketReader {
  public:
    PacketReader(AVFormatContext& input, int stream, std::uint64_t max_packets)
        : input_(input), stream_(stream), max_packets_(max_packets) {}

    std::optional<ReadItem> next() {
        while (!ended_) {
            media::ffmpeg::PacketPtr packet(av_packet_alloc());
            if (!packet) return last({ReadItem::Kind::Failed, {}, AVERROR(ENOMEM)});
            const int read = av_read_frame(&input_, packet.get());
            if (is_end_of_input(read)) break;
            if (is_damaged_read(read)) return ReadItem{ReadItem::Kind::DamagedRead, {}, 0};
            if (read < 0) return last({ReadItem::Kind::Failed, {}, read});
            if (++packets_ > max_packets_) return last({ReadItem::Kind::TooManyPackets, {}, 0});
            if (packet->stream_index == stream_)
                return ReadItem{ReadItem::Kind::Packet, std::move(packet), 0};
        }
        ended_ = true;
        return std::nullopt;
    }

  private:
    ReadItem last(ReadItem item) {
        ended_ = true;
        return item;
    }

    AVFormatContext& input_;
    int stream_;
    std::uint64_t max_packets_;
    std::uint64_t packets_ = 0;
    bool ended_ = false;
};

std::expected<void, AudioError> take(const ReadItem& item, PacketDecoder& decoder,
                                     DecodeOutput& out) {
    if (item.kind == ReadItem::Kind::Packet) return decoder.decode(*item.packet, out);
    if (auto caught_up = decoder.catch_up(out); !caught_up) return caught_up;
    switch (item.kind) {
        case ReadItem::Kind::DamagedRead:
            return out.count_damaged_packet();
        case ReadItem::Kind::Failed:
            return std::unexpected(map_decoder_error(item.code));
        case ReadItem::Kind::Packet:  // decoded above
        case ReadItem::Kind::TooManyPackets:
            break;
    }
    return std::unexpected(AudioError::with_detail(AudioErrorKind::Limit, "too many packets"));
}

// Reads on a thread of its own while this one decodes what it has read.
std::expected<void, AudioError> decode_read_ahead(PacketReader& reader, PacketDecoder& decoder,
                                                  DecodeOutput& out) {
    base::BoundedChannel<ReadItem> queue(packets_ahead, packets_ahead / 2, packets_ahead / 4);
    std::jthread reading([&] {
        while (std::optional<ReadItem> item = reader.next())
            if (!queue.send(std::move(*item))) break;
        queue.close();
    });
    // Ending early, the decoding closes the queue, which stops the reading before it is joined.
    struct CloseAtEnd {
        base::BoundedChannel<ReadItem>& queue;
        ~CloseAtEnd() { queue.close(); }
    } close_at_end{queue};
    while (std::optional<ReadItem> item = queue.receive())
        if (auto taken = take(*item, decoder, out); !taken) return taken;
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
                                                const AudioLimits& limits, bool read_ahead) {
    PacketReader reader(input, stream, limits.max_packets);
    if (read_ahead) return decode_read_ahead(reader, decoder, out);
    while (std::optional<ReadItem> item = reader.next())
        if (auto taken = take(*item, decoder, out); !taken) return taken;
    return decoder.drain(out);
}

}  // namespace audio
