/*
 * Turns packed BGRA pictures into compressed video packets for a movie file. open sets up the
 * FFmpeg encoder, its stream in the output, a ring of picture buffers and a colour converter.
 * encode converts each picture into a frame of the ring, and the feeder passes that frame to send,
 * which pushes it into the encoder and writes the packets that come out. finish has to follow the
 * last picture, because the null frame it brings about makes the encoder give up what it still
 * holds. In a first pass output_ is null and the packets are dropped.
 */
#include <algorithm>
#include <cmath>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include "ffmpeg/borrowed_frame.hpp"
#include "ffmpeg/encoder_choice.hpp"
#include "ffmpeg/encoders.hpp"
#include "ffmpeg/input.hpp"

namespace media::ffmpeg {

using base::MediaError;

namespace {

// x265 takes its pass and statistics file among its own parameters; handed over as a
// dictionary, so that no character of the path needs escaping.
bool set_x265_params(AVCodecContext* c, const EncoderPass& pass) {
    AVDictionary* params = nullptr;
    av_dict_set(&params, "log-level", "error", 0);
    // Pass 1 has x265 write the statistics file and pass 2 has it read that file back, so both
    // need the same path. A single pass sets neither key.
    if (pass.kind != EncoderPass::Kind::Only) {
        av_dict_set(&params, "pass", pass.kind == EncoderPass::Kind::First ? "1" : "2", 0);
        av_dict_set(&params, "stats", pass.stats.c_str(), 0);
    }
    const int set = av_opt_set_dict_val(c->priv_data, "x265-params", params, 0);
    av_dict_free(&params);
    return set >= 0;
}

}  // namespace

// Width and height are the same on both sides, so only the pixel format changes. The caller owns
// the result and frees it with sws_freeContext; null means the setup failed.
SwsContext* make_picture_scaler(int width, int height, int format, bool full_range, int threads) {
    SwsContext* scaler = sws_alloc_context();
    if (scaler == nullptr) return nullptr;
    av_opt_set_int(scaler, "srcw", width, 0);
    av_opt_set_int(scaler, "srch", height, 0);
    av_opt_set_int(scaler, "src_format", AV_PIX_FMT_BGRA, 0);
    av_opt_set_int(scaler, "dstw", width, 0);
    av_opt_set_int(scaler, "dsth", height, 0);
    av_opt_set_int(scaler, "dst_format", format, 0);
    av_opt_set_int(scaler, "sws_flags", SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INP, 0);
    av_opt_set_int(scaler, "threads", threads, 0);
    if (sws_init_context(scaler, nullptr, nullptr) < 0) {
        sws_freeContext(scaler);
        return nullptr;
    }
    const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
    // Without this swscale would apply its default BT.601 matrix, while open labels the stream
    // BT.709, and colours would shift. The last three values are neutral brightness, contrast and
    // saturation, 1 << 16 being 1.0 in fixed point.
    sws_setColorspaceDetails(scaler, bt709, 1, bt709, full_range ? 1 : 0, 0, 1 << 16, 1 << 16);
    return scaler;
}

// Takes packets until the encoder wants more input (EAGAIN) or has ended (EOF); both count as
// success. One frame may yield no packet or several. Emptying the encoder here keeps the next
// avcodec_send_frame from being turned away with EAGAIN.
std::expected<void, MediaError> drain_packets(AVCodecContext* encoder, AVPacket* packet,
                                              Output* output, int stream) {
    for (;;) {
        const int got = avcodec_receive_packet(encoder, packet);
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return {};
        if (got < 0) return std::unexpected(MediaError::encode(error_text(got)));
        auto written = output != nullptr ? output->write(packet, encoder, stream)
                                         : std::expected<void, MediaError>{};
        av_packet_unref(packet);
        if (!written) return written;
    }
}

// As many converted pictures as converted_ahead_budget holds, but at least 3, even if those exceed
// it, and at most 8. FFmpeg reports a size error as a negative number; std::max makes it 1, so the
// division meets neither zero nor a negative value cast to a huge one.
int converted_frames_ahead(int width, int height, int format) {
    const int size = av_image_get_buffer_size(AVPixelFormat(format), width, height, 1);
    const std::uint64_t frame = std::uint64_t(std::max(size, 1));
    return int(std::clamp<std::uint64_t>(converted_ahead_budget / frame, 3, 8));
}

// First-pass statistics serve to spread a bit rate over the movie, so quality mode has no use for
// them. open does not test this, so ask here before giving it First or Last.
bool can_encode_in_two_passes(const MovieWriterSettings& s) {
    return s.video == VideoMode::BitRate &&
           (s.codec == ExportCodec::H264 || s.codec == ExportCodec::Hevc);
}

// The order matters: the fields of c are set before avcodec_open2, the stream is described after
// it, when the codec's header data exists, and the feeder comes last because its functions use the
// rest.
std::expected<std::unique_ptr<VideoEncoder>, MediaError> VideoEncoder::open(
    const MovieWriterSettings& s, Output& output, const EncoderPass& pass) {
    const auto refused =
        MediaError::codec_unavailable("this computer cannot encode the chosen format");
    const VideoEncoderChoice* choice = video_encoder_choice(s.codec);
    const AVCodec* codec = find_video_encoder(s.codec);
    if (choice == nullptr || codec == nullptr)
        return std::unexpected(MediaError::codec_unavailable(std::string(display_name(s.codec)) +
                                                             " is not available on this system"));
    // no hardware encoders here
    if (s.hardware_encoder == HardwareEncoder::Require || !output.accepts(codec->id) ||
        s.frame_rate.num == 0 || s.frame_rate.den == 0)
        return std::unexpected(refused);

    const bool first_pass = pass.kind == EncoderPass::Kind::First;
    std::unique_ptr<VideoEncoder> e(new VideoEncoder);
    e->output_ = first_pass ? nullptr : &output;
    e->codec_.reset(avcodec_alloc_context3(codec));
    e->packet_.reset(av_packet_alloc());
    if (!e->codec_ || !e->packet_) return std::unexpected(MediaError::encode("out of memory"));
    AVCodecContext* c = e->codec_.get();
    c->width = int(s.width);
    c->height = int(s.height);
    c->pix_fmt = choice->pixel_format;
    // One tick lasts one frame, so a picture's index is its pts: at 30000/1001 fps the time base
    // is 1001/30000, and picture 30 starts at 1.001 s.
    c->time_base = AVRational{int(s.frame_rate.den), int(s.frame_rate.num)};
    c->framerate = AVRational{int(s.frame_rate.num), int(s.frame_rate.den)};
    c->sample_aspect_ratio = AVRational{1, 1};
    const double fps = double(s.frame_rate.num) / double(s.frame_rate.den);
    // Rounded down so that key frames come no later than asked: 2 s at 30000/1001 fps is 59.94
    // frames, so 59.
    c->gop_size = int(std::clamp(std::floor(double(s.key_frame_interval) * fps), 1.0, 100000.0));
    c->color_primaries = AVCOL_PRI_BT709;
    c->color_trc = AVCOL_TRC_BT709;
    c->colorspace = AVCOL_SPC_BT709;
    const bool full_range = s.codec == ExportCodec::MotionJpeg;
    c->color_range = full_range ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
    c->profile = choice->profile;
    c->thread_count = 0;
    // Containers such as MP4 keep the codec's parameter sets in the file header. The flag makes
    // the encoder put them in its extradata and has no effect once the codec is open.
    if ((output.context()->oformat->flags & AVFMT_GLOBALHEADER) != 0)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

    const double quality = std::clamp(double(s.quality), 0.0, 1.0);
    AVDictionary* options = nullptr;
    switch (s.codec) {
        // The bit rate comes in thousands of bits per second. Otherwise quality 0 to 1 maps to crf
        // 51 down to 11, with 0.5 giving 31; a lower crf means a better picture.
        case ExportCodec::H264:
        case ExportCodec::Hevc:
            // The quality goes in as a number: FFmpeg would read a text with strtod, which
            // follows the C locale.
            if (s.video == VideoMode::BitRate)
                c->bit_rate = std::int64_t(s.bit_rate) * 1000;
            else if (av_opt_set_double(c->priv_data, "crf", 51.0 - 40.0 * quality, 0) < 0)
                return std::unexpected(refused);
            if (s.codec == ExportCodec::Hevc) {
                if (!set_x265_params(c, pass)) return std::unexpected(refused);
            } else if (pass.kind != EncoderPass::Kind::Only) {
                c->flags |= first_pass ? AV_CODEC_FLAG_PASS1 : AV_CODEC_FLAG_PASS2;
                av_dict_set(&options, "stats", pass.stats.c_str(), 0);
            }
            break;
        case ExportCodec::MotionJpeg:
            c->flags |= AV_CODEC_FLAG_QSCALE;
            // Quality 0 gives quantiser 31, 0.5 gives 16 and 1 gives 1. FFmpeg expects
            // global_quality in lambda units, hence the factor.
            c->global_quality = int(std::round(31.0 - 30.0 * quality)) * FF_QP2LAMBDA;
            break;
        default:
            if (is_prores(s.codec))
                av_dict_set(&options, "profile", std::to_string(choice->profile).c_str(), 0);
            break;
    }
    // avcodec_open2 leaves the entries it did not use in options, so the dictionary is freed on
    // success and failure alike.
    const int opened = avcodec_open2(c, codec, &options);
    av_dict_free(&options);
    if (opened < 0) return std::unexpected(refused);

    // The last pass fills in the existing stream that pass.stream names; adding one here would
    // give the output a second video stream.
    if (pass.kind == EncoderPass::Kind::Last) {
        if (!output.describe_stream(pass.stream, c, choice->tag))
            return std::unexpected(MediaError::encode("out of memory"));
        e->stream_ = pass.stream;
    } else {
        AVStream* stream = output.add_stream(c, choice->tag);
        if (stream == nullptr) return std::unexpected(MediaError::encode("out of memory"));
        e->stream_ = stream->index;
    }

    std::vector<FramePtr> ring;
    const int ahead = converted_frames_ahead(c->width, c->height, c->pix_fmt);
    for (int i = 0; i < ahead; ++i) {
        FramePtr frame(av_frame_alloc());
        if (!frame) return std::unexpected(MediaError::encode("out of memory"));
        frame->format = c->pix_fmt;
        frame->width = c->width;
        frame->height = c->height;
        // ProRes writes the frame's colour codes, not the encoder's
        frame->color_primaries = c->color_primaries;
        frame->color_trc = c->color_trc;
        frame->colorspace = c->colorspace;
        frame->color_range = c->color_range;
        if (av_frame_get_buffer(frame.get(), 0) < 0)
            return std::unexpected(MediaError::encode("out of memory"));
        ring.push_back(std::move(frame));
    }
    e->scaler_ = make_picture_scaler(c->width, c->height, c->pix_fmt, full_range, 0);
    if (e->scaler_ == nullptr) return std::unexpected(refused);
    // The functions keep a plain pointer, which stays valid when e is moved out, since the object
    // itself does not move on the heap.
    VideoEncoder* self = e.get();
    e->feeder_ = std::make_unique<HandOffThread<FramePtr>>(
        std::move(ring), [self](FramePtr& frame) { return self->send(frame.get()); },
        [self] { return self->send(nullptr); });
    return e;
}

VideoEncoder::~VideoEncoder() {
    // The feeder goes first: its functions reach codec_, packet_ and output_ through self, and
    // these members still exist while this body runs.
    feeder_.reset();
    sws_freeContext(scaler_);
}

std::expected<void, MediaError> VideoEncoder::encode(const std::uint8_t* bgra, std::uint64_t stride,
                                                     std::int64_t index) {
    return feeder_->hand_over([&](FramePtr& frame) -> std::expected<void, MediaError> {
        // The encoder may still hold a reference to this buffer from an earlier round. In that
        // case the call gives the frame a new one; writing into the shared one would alter a
        // picture still in use.
        if (av_frame_make_writable(frame.get()) < 0)
            return std::unexpected(MediaError::encode("the picture buffer could not be written"));
        const FramePtr picture = borrowed_frame(
            codec_->width, codec_->height, AV_PIX_FMT_BGRA,
            {{bgra, int(stride), std::size_t(stride) * std::size_t(codec_->height)}});
        if (!picture || sws_scale_frame(scaler_, frame.get(), picture.get()) < 0)
            return std::unexpected(MediaError::encode("the picture could not be converted"));
        frame->pts = index;
        return {};
    });
}

std::expected<void, MediaError> VideoEncoder::finish() {
    return feeder_->finish();
}

// On the encoding thread: a converted frame, or the end with null.
std::expected<void, MediaError> VideoEncoder::send(const AVFrame* frame) {
    // A null frame starts the draining: the encoder releases its delayed packets until
    // drain_packets meets EOF, and takes no more frames after that.
    const int sent = avcodec_send_frame(codec_.get(), frame);
    if (sent < 0) return std::unexpected(MediaError::encode(error_text(sent)));
    return drain_packets(codec_.get(), packet_.get(), output_, stream_);
}

}  // namespace media::ffmpeg
