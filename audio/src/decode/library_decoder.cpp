// FFmpeg's decoders: each decoded frame is converted from its sample format, by the format's
// container width, straight into the output channels.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/samplefmt.h>
}

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "decode/decoder_error.hpp"
#include "decode/library_codec.hpp"
#include "media/ffmpeg/handles.hpp"

namespace audio {
namespace {

using base::AudioError;

// Sample type T at `at`, as a float by its container width; 0 for one that is not finite as a
// float.
template <class T>
float convert(const std::uint8_t* at) {
    T v;
    std::memcpy(&v, at, sizeof v);
    if constexpr (std::is_same_v<T, std::uint8_t>) return float(v) * 0x1p-7f - 1.0f;
    if constexpr (std::is_same_v<T, std::int16_t>) return float(v) * 0x1p-15f;
    // rounded once either way, the scaling by a power of two being exact
    if constexpr (std::is_same_v<T, std::int32_t>) return float(v) * 0x1p-31f;
    if constexpr (std::is_same_v<T, std::int64_t>) return float(double(v) * 0x1p-63);
    if constexpr (std::is_same_v<T, float>) return finite_or_zero(v);
    if constexpr (std::is_same_v<T, double>) return finite_or_zero(float(v));
}

// Writes `frames` samples of type T, `step` bytes apart from `at`, to `out`. Side by side
// samples go in runs of a fixed length, which the compiler turns into vector instructions.
template <class T>
void append_samples(const std::uint8_t* __restrict at, std::size_t step, std::size_t frames,
                    float* __restrict out) {
    std::size_t f = 0;
    if (step == sizeof(T)) {
        constexpr std::size_t run = 16;
        for (; f + run <= frames; f += run)
            for (std::size_t k = 0; k < run; ++k) out[f + k] = convert<T>(at + (f + k) * step);
    }
    for (at += f * step; f < frames; ++f, at += step) out[f] = convert<T>(at);
}

using Appender = void (*)(const std::uint8_t*, std::size_t, std::size_t, float*);

Appender appender_for(AVSampleFormat packed) {
    switch (packed) {
        case AV_SAMPLE_FMT_U8:
            return append_samples<std::uint8_t>;
        case AV_SAMPLE_FMT_S16:
            return append_samples<std::int16_t>;
        case AV_SAMPLE_FMT_S32:
            return append_samples<std::int32_t>;
        case AV_SAMPLE_FMT_S64:
            return append_samples<std::int64_t>;
        case AV_SAMPLE_FMT_FLT:
            return append_samples<float>;
        case AV_SAMPLE_FMT_DBL:
            return append_samples<double>;
        default:
            return nullptr;
    }
}

// Appends the frame's samples, all finite, to the output, which the frame's format was admitted
// to.
void append_frame(const AVFrame& frame, Appender append, DecodeOutput& out) {
    const auto format = AVSampleFormat(frame.format);
    const bool planar = av_sample_fmt_is_planar(format) != 0;
    const auto width = std::size_t(av_get_bytes_per_sample(format));
    const auto frames = std::size_t(frame.nb_samples);
    const auto count = std::size_t(frame.ch_layout.nb_channels);
    for (std::size_t c = 0; c < count; ++c) {
        float* to = out.extend(c, frames, true).data();
        if (planar)
            append(frame.extended_data[c], width, frames, to);
        else
            append(frame.extended_data[0] + c * width, width * count, frames, to);
    }
}

// Appends to the decode output.
class OutputSink final : public FrameSink {
  public:
    explicit OutputSink(DecodeOutput& out) : out_(out) {}
    std::expected<void, AudioError> take(AVFrame& frame) override {
        return append_decoded_frame(frame, out_);
    }

  private:
    DecodeOutput& out_;
};

// FFmpeg decodes packets side by side on up to this many threads where the decoder can.
constexpr int decoding_threads = 4;

}  // namespace

std::expected<void, AudioError> append_decoded_frame(const AVFrame& f, DecodeOutput& out) {
    const int channels = f.ch_layout.nb_channels;
    if (f.nb_samples <= 0 || channels <= 0) return {};
    const Appender append = appender_for(av_get_packed_sample_fmt(AVSampleFormat(f.format)));
    if (append == nullptr) return std::unexpected(map_decoder_error(AVERROR_PATCHWELCOME));
    if (f.sample_rate <= 0) return std::unexpected(map_decoder_error(AVERROR_INVALIDDATA));
    if (auto accepted = out.accept_block(std::uint32_t(f.sample_rate), std::uint64_t(channels),
                                         std::uint64_t(f.nb_samples));
        !accepted)
        return accepted;
    append_frame(f, append, out);
    return {};
}

LibraryDecoder::LibraryDecoder(media::ffmpeg::CodecContextPtr codec)
    : codec_(std::move(codec)), frame_(av_frame_alloc()) {}

std::expected<void, AudioError> LibraryDecoder::decode(const AVPacket& packet, DecodeOutput& out) {
    OutputSink sink(out);
    const auto damaged = decode_into(packet, sink);
    if (!damaged) return std::unexpected(damaged.error());
    if (*damaged) return out.count_damaged_packet();
    out.count_good_packet();
    return {};
}

std::expected<bool, AudioError> LibraryDecoder::decode_into(const AVPacket& packet,
                                                            FrameSink& sink) {
    bool damaged = false;
    int sent = avcodec_send_packet(codec_.get(), &packet);
    if (sent == AVERROR(EAGAIN)) {  // frames left from a damaged receive come first
        if (auto taken = receive(sink, damaged); !taken) return std::unexpected(taken.error());
        sent = avcodec_send_packet(codec_.get(), &packet);
    }
    if (sent < 0) {
        if (!is_damaged_decode(sent)) return std::unexpected(map_decoder_error(sent));
        damaged = true;
    }
    if (auto taken = receive(sink, damaged); !taken) return std::unexpected(taken.error());
    return damaged;
}

std::expected<void, AudioError> LibraryDecoder::drain(DecodeOutput& out) {
    if (const int sent = avcodec_send_packet(codec_.get(), nullptr); sent < 0)
        return {};  // already drained
    OutputSink sink(out);
    bool damaged = false;
    return receive(sink, damaged);
}

std::expected<bool, AudioError> LibraryDecoder::settle(FrameSink& sink) {
    bool damaged = false;
    if (avcodec_send_packet(codec_.get(), nullptr) >= 0)
        if (auto taken = receive(sink, damaged, true); !taken)
            return std::unexpected(taken.error());
    avcodec_flush_buffers(codec_.get());
    return damaged;
}

// Takes the decoded frames until the decoder wants input; a damaged frame ends the run unless
// `through_damage`.
std::expected<void, AudioError> LibraryDecoder::receive(FrameSink& sink, bool& damaged,
                                                        bool through_damage) {
    for (;;) {
        const int got = avcodec_receive_frame(codec_.get(), frame_.get());
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return {};
        if (got < 0) {
            if (!is_damaged_decode(got)) return std::unexpected(map_decoder_error(got));
            damaged = true;
            if (through_damage) continue;
            return {};
        }
        auto taken = sink.take(*frame_);
        av_frame_unref(frame_.get());
        if (!taken) return taken;
    }
}

// FFmpeg's decoder of the stream's codec on up to `threads` threads; `check_sums`: a frame
// whose checksum fails is a failure of its packet.
std::expected<std::unique_ptr<LibraryDecoder>, AudioError> open_codec(const AVStream& stream,
                                                                      bool check_sums,
                                                                      int threads) {
    const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
    if (codec == nullptr) return std::unexpected(map_decoder_error(AVERROR_DECODER_NOT_FOUND));
    media::ffmpeg::CodecContextPtr context(avcodec_alloc_context3(codec));
    if (!context) return std::unexpected(map_decoder_error(AVERROR(ENOMEM)));
    if (const int copied = avcodec_parameters_to_context(context.get(), stream.codecpar);
        copied < 0)
        return std::unexpected(map_decoder_error(copied));
    context->pkt_timebase = stream.time_base;
    // FLAC at its own width (16 bits stay 16) but a channel to a plane: FFmpeg writes no
    // interleaved copy, and each channel converts side by side in vector instructions.
    if (stream.codecpar->codec_id == AV_CODEC_ID_FLAC)
        context->request_sample_fmt = AV_SAMPLE_FMT_S16P;
    // With checksums checked alone FFmpeg only logs a mismatch and hands the damaged frame on;
    // "explode" makes it a failure of the packet, which the loop counts and skips.
    context->err_recognition = (check_sums ? AV_EF_CRCCHECK : 0) | AV_EF_EXPLODE;
    context->thread_count = threads;
    if (const int opened = avcodec_open2(context.get(), codec, nullptr); opened < 0)
        return std::unexpected(map_decoder_error(opened));
    return std::make_unique<LibraryDecoder>(std::move(context));
}

std::expected<std::unique_ptr<PacketDecoder>, AudioError> open_library_decoder(
    const AVStream& stream) {
    if (stream.codecpar->codec_id != AV_CODEC_ID_FLAC)
        return open_codec(stream, true, decoding_threads);
    auto checking = open_codec(stream, true, 1);
    if (!checking) return std::unexpected(checking.error());
    return open_batched_decoder(stream, std::move(*checking));
}

}  // namespace audio
