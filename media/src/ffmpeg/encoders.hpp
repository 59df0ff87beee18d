#pragma once
// The picture and sound encoders of the movie writer, each feeding its own stream of an Output.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "base/media_error.hpp"
#include "ffmpeg/handles.hpp"
#include "ffmpeg/handoff_thread.hpp"
#include "ffmpeg/output.hpp"
#include "media/movie_writer_settings.hpp"

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;
struct SwrContext;

namespace media::ffmpeg {

// Sends what the encoder has ready (all of it once the end was sent) to the output; without an
// output the packets are dropped.
std::expected<void, base::MediaError> drain_packets(AVCodecContext* encoder, AVPacket* packet,
                                                    Output* output, int stream);

// Which run of a two-pass encoding an encoder makes. The first writes the statistics file
// `stats` (and files named after it), adds the stream and drops its packets; the last reads the
// statistics and feeds the first one's stream, `stream`. `Only` is a single pass.
struct EncoderPass {
    enum class Kind : std::uint8_t { Only, First, Last };
    Kind kind = Kind::Only;
    std::filesystem::path stats;
    int stream = -1;
};

// The scaler from packed B, G, R, A pictures into the encoder's pixel format with the BT.709
// matrix, to limited or full range, its slices on `threads` threads of its own (0: one per
// core); null when it cannot convert.
SwsContext* make_picture_scaler(int width, int height, int format, bool full_range, int threads);

// The bytes of converted pictures a picture encoder keeps ahead of its codec at most.
inline constexpr std::uint64_t converted_ahead_budget = std::uint64_t{32} << 20;

// The frames of width x height in the encoder's pixel format `format` converted ahead of the
// codec: as many as fit in converted_ahead_budget, at least 3 and at most 8 (eight at 1080p in
// 4:2:0, enough to keep the codec fed through a hitch of the frames' conversion; three at 4K).
int converted_frames_ahead(int width, int height, int format);

// Whether the encoder of these settings can make two passes: H.264 and HEVC at a bit rate.
bool can_encode_in_two_passes(const MovieWriterSettings& settings);

// H.264 (libx264, High profile) and HEVC (libx265) take a constant rate factor of
// 51 - 40 x quality (21 at the export's 0.75) or the average bit rate; Motion JPEG a q-scale of
// 31 - 30 x quality; ProRes (prores_ks) its profile alone. Colours are tagged BT.709 in
// video range (full range for Motion JPEG) and converted from B, G, R, A with those
// coefficients; a key frame comes at least every key_frame_interval seconds. Pictures are
// converted on the caller's thread (with the scaler's slice threads) into a ring of
// converted_frames_ahead frames that a thread of the encoder's own feeds to the codec and the output, so the codec
// never waits for a conversion.
class VideoEncoder {
  public:
    static std::expected<std::unique_ptr<VideoEncoder>, base::MediaError> open(
        const MovieWriterSettings& settings, Output& output, const EncoderPass& pass = {});
    ~VideoEncoder();

    // Packed B, G, R, A rows of the settings' size, `stride` bytes apart, read before the call
    // returns. Failures of the encoding thread come back from the next call or from `finish`.
    std::expected<void, base::MediaError> encode(const std::uint8_t* bgra, std::uint64_t stride,
                                                 std::int64_t index);
    // Encodes what is left and the codec's tail, then ends the encoding thread.
    std::expected<void, base::MediaError> finish();

    // The output's stream of the pictures.
    int stream() const { return stream_; }

  private:
    VideoEncoder() = default;
    std::expected<void, base::MediaError> send(const AVFrame* frame);

    CodecContextPtr codec_;
    PacketPtr packet_;
    SwsContext* scaler_ = nullptr;
    Output* output_ = nullptr;
    int stream_ = 0;
    std::unique_ptr<HandOffThread<FramePtr>> feeder_;  // last: it ends before what it uses
};

// AAC (FFmpeg's encoder, the bit rate limited to 32 ... 512 kbit/s) or PCM of 16 or 24 bits,
// fed in frames of the encoder's size (1024 samples) whatever the chunks it is given, and
// encoded on a thread of its own.
class SoundEncoder {
  public:
    static std::expected<std::unique_ptr<SoundEncoder>, base::MediaError> open(
        const MovieWriterSettings& settings, Output& output);
    ~SoundEncoder();

    // Interleaved f32 frames of the settings' channel count, copied before the call returns.
    // Failures of the encoding thread come back from the next call or from `finish`.
    std::expected<void, base::MediaError> encode(std::span<const float> samples);
    // The rest, then the encoder's own tail; then the encoding thread ends.
    std::expected<void, base::MediaError> finish();

  private:
    SoundEncoder() = default;
    std::expected<void, base::MediaError> take(std::span<const float> samples);
    std::expected<void, base::MediaError> flush();
    std::expected<void, base::MediaError> send(std::size_t frames);

    CodecContextPtr codec_;
    FramePtr frame_;
    PacketPtr packet_;
    SwrContext* converter_ = nullptr;
    Output* output_ = nullptr;
    std::vector<float> pending_;  // interleaved frames not yet sent
    std::size_t frame_size_ = 1024;
    std::size_t channels_ = 2;
    std::int64_t next_pts_ = 0;
    int stream_ = 0;
    std::unique_ptr<HandOffThread<std::vector<float>>> feeder_;  // last: it ends first
};

}  // namespace media::ffmpeg
