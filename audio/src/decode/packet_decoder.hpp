#pragma once
// A decoder of one track's packets into the decode output, and the loop that feeds it.

#include <cstdint>
#include <expected>
#include <memory>

#include "audio/audio_limits.hpp"
#include "base/media_error.hpp"
#include "decode/decode_output.hpp"

struct AVFormatContext;
struct AVPacket;
struct AVStream;

namespace audio {

class PacketDecoder {
  public:
    virtual ~PacketDecoder() = default;
    // One packet of the track; a damaged one is counted in `out` and skipped.
    virtual std::expected<void, base::AudioError> decode(const AVPacket& packet,
                                                         DecodeOutput& out) = 0;
    // Everything of the packets given so far that the decoder can give without more input, so
    // that what the reading reports next comes after it.
    virtual std::expected<void, base::AudioError> catch_up(DecodeOutput&) { return {}; }
    // What the decoder still holds at the end of the track.
    virtual std::expected<void, base::AudioError> drain(DecodeOutput& out) = 0;
};

// FFmpeg's decoder of the stream's codec, with checksums verified: a packet whose checksum
// fails is damaged. FFmpeg's codes for a missing or refusing decoder go through
// map_decoder_error.
std::expected<std::unique_ptr<PacketDecoder>, base::AudioError> open_library_decoder(
    const AVStream& stream);

// libopus at 48,000 Hz for one or two channels. `leading_frames` are dropped from the start
// (the pre-skip); a packet's own skip at its start counts toward them rather than adding to
// them, since FFmpeg may give the same pre-skip both ways. Damaged "opus_decoder_create: {}"
// with libopus's text when the decoder cannot be made.
std::expected<std::unique_ptr<PacketDecoder>, base::AudioError> open_opus_decoder(
    int channels, std::uint64_t leading_frames);

// Reads the packets of `input` up to its end, handing those of `stream` to `decoder` in their
// order, then drains it; `read_ahead`: the reading runs on a thread of its own, a few packets
// ahead. Limit "too many packets" past max_packets; a file cut short ends the loop like its end;
// bad data from the demuxer is a damaged packet; other read failures go through
// map_decoder_error.
std::expected<void, base::AudioError> run_packet_loop(AVFormatContext& input, int stream,
                                                      PacketDecoder& decoder, DecodeOutput& out,
                                                      const AudioLimits& limits, bool read_ahead);

// The skip-samples side data of a packet: frames to drop at its start and at its end.
struct PacketTrim {
    std::uint32_t start = 0;
    std::uint32_t end = 0;
};
PacketTrim packet_trim(const AVPacket& packet);

}  // namespace audio
