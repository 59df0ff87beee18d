// Opus packets through libopus: FFmpeg demuxes them, with the pre-skip and the trimming of the
// last packet as the container states them.

extern "C" {
#include <libavcodec/packet.h>
}
#include <opus.h>

#include <algorithm>
#include <string>
#include <vector>

#include "decode/packet_decoder.hpp"

namespace audio {
namespace {

using base::AudioError;
using base::AudioErrorKind;

constexpr int opus_rate = 48000;
// The longest an Opus packet can last, so the scratch buffer has room for whatever one packet
// decodes to.
constexpr int most_frames = 5760;  // 120 ms
constexpr int lost_frames = 960;   // 20 ms of silence for a packet libopus refuses

struct OpusFree {
    void operator()(OpusDecoder* d) const { opus_decoder_destroy(d); }
};

// Packets must come in track order, since both libopus's state and the frames still to drop carry
// over from one to the next.
class LibopusDecoder final : public PacketDecoder {
  public:
    LibopusDecoder(OpusDecoder* decoder, int channels, std::uint64_t leading)
        : decoder_(decoder), channels_(channels), leading_(leading) {}

    std::expected<void, AudioError> decode(const AVPacket& packet, DecodeOutput& out) override {
        const auto width = std::size_t(channels_);
        // The size is the same for each packet, so memory is allocated only at the first.
        scratch_.resize(width * most_frames);
        // An empty packet is decoded as a lost one.
        int frames = opus_decode_float(decoder_.get(), packet.size > 0 ? packet.data : nullptr,
                                       packet.size, scratch_.data(), most_frames, 0);
        if (frames < 0) {
            // The silence then goes through the same trimming as decoded sound.
            std::fill_n(scratch_.begin(), width * lost_frames, 0.0f);
            frames = lost_frames;
        }
        const auto decoded = std::uint64_t(frames);
        const PacketTrim trim = packet_trim(packet);
        // The larger of the two counts, not their sum: 312 stated both ways drops 312 frames, not
        // 624.
        leading_ = std::max<std::uint64_t>(leading_, trim.start);
        // A skip longer than the packet carries on: with 1500 to drop and 960 decoded, all 960 go
        // and 540 remain for the next.
        const std::uint64_t first = std::min(leading_, decoded);
        leading_ -= first;
        // Never below `first`, so `end - first` cannot wrap when the two trims overlap or the end
        // trim exceeds the packet.
        const std::uint64_t end = std::max(first, decoded > trim.end ? decoded - trim.end : 0);
        out.count_good_packet();
        if (end == first) return {};
        if (auto accepted = out.accept_block(opus_rate, width, end - first); !accepted)
            return accepted;
        for (std::size_t c = 0; c < width; ++c) {
            const std::span<float> channel = out.extend(c, end - first);
            for (std::uint64_t f = first; f < end; ++f)
                channel[f - first] = scratch_[f * width + c];
        }
        return {};
    }

    // Each decode call already hands over all its frames, so nothing is left at the end.
    std::expected<void, AudioError> drain(DecodeOutput&) override { return {}; }

  private:
    std::unique_ptr<OpusDecoder, OpusFree> decoder_;
    int channels_;
    std::uint64_t leading_;
    std::vector<float> scratch_;  // interleaved
};

}  // namespace

std::expected<std::unique_ptr<PacketDecoder>, AudioError> open_opus_decoder(
    int channels, std::uint64_t leading_frames) {
    int error = OPUS_OK;
    OpusDecoder* decoder = opus_decoder_create(opus_rate, channels, &error);
    if (decoder == nullptr || error != OPUS_OK) {
        if (decoder != nullptr) opus_decoder_destroy(decoder);
        // libopus's error codes go down to -7; lower ones are raised to -8, for which it gives its
        // text for an unknown error.
        return std::unexpected(AudioError::with_detail(
            AudioErrorKind::Damaged,
            std::string("opus_decoder_create: ") + opus_strerror(std::max(error, -8))));
    }
    return std::make_unique<LibopusDecoder>(decoder, channels, leading_frames);
}

}  // namespace audio
