#pragma once
// One FFmpeg decoder of a track, whose frames go to the decode output or wherever a sink keeps
// them, and FLAC's decoding in batches of packets on a few threads.

#include <cstdint>
#include <expected>
#include <memory>

#include "base/media_error.hpp"
#include "decode/packet_decoder.hpp"
#include "media/ffmpeg/handles.hpp"

struct AVFrame;

namespace audio {

// Where a library decoder's frames go, in their order.
class FrameSink {
  public:
    // `frame` is the sink's to take its data from; it is unreferenced after the call.
    virtual std::expected<void, base::AudioError> take(AVFrame& frame) = 0;

  protected:
    ~FrameSink() = default;
};

class LibraryDecoder final : public PacketDecoder {
  public:
    explicit LibraryDecoder(media::ffmpeg::CodecContextPtr codec);

    std::expected<void, base::AudioError> decode(const AVPacket& packet,
                                                 DecodeOutput& out) override;
    std::expected<void, base::AudioError> drain(DecodeOutput& out) override;

    // Decodes `packet`, handing its frames to `sink`: true when the packet is damaged.
    std::expected<bool, base::AudioError> decode_into(const AVPacket& packet, FrameSink& sink);
    // Takes the frames of all the packets sent so far, past damaged ones (true when there were
    // any); then the decoder takes packets afresh.
    std::expected<bool, base::AudioError> settle(FrameSink& sink);

  private:
    std::expected<void, base::AudioError> receive(FrameSink& sink, bool& damaged,
                                                  bool through_damage = false);

    media::ffmpeg::CodecContextPtr codec_;
    media::ffmpeg::FramePtr frame_;
};

// FFmpeg's decoder of the stream's codec on up to `threads` threads; `check_sums`: a frame whose
// checksum fails is a failure of its packet.
std::expected<std::unique_ptr<LibraryDecoder>, base::AudioError> open_codec(const AVStream& stream,
                                                                            bool check_sums,
                                                                            int threads);

// Admits a decoded frame to `out` and appends its samples, each finite.
std::expected<void, base::AudioError> append_decoded_frame(const AVFrame& frame,
                                                           DecodeOutput& out);

// FLAC, whose frames decode each on its own: the packets go in batches to a few threads, each
// with a one-thread decoder of its own that checks nothing again once the thread has found the
// packet's checksum holding. A packet whose checksum fails goes, in its turn, to `checking`,
// which checks the frame it decodes, so that a damaged packet counts as damaged.
std::expected<std::unique_ptr<PacketDecoder>, base::AudioError> open_batched_decoder(
    const AVStream& stream, std::unique_ptr<LibraryDecoder> checking);

}  // namespace audio
