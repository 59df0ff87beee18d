#include "ffmpeg/video_decoder.hpp"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <limits>
#include <vector>

#include "base/fixed_text.hpp"
#include "ffmpeg/frame_converter.hpp"
#include "ffmpeg/handles.hpp"
#include "ffmpeg/input.hpp"
#include "ffmpeg/packet_feed.hpp"
#include "ffmpeg/track_info.hpp"

namespace media::ffmpeg {
namespace {

using base::MediaError;
using base::Time;

// FFmpeg reports a failed seek mostly as a bare -1, whose text ("Operation not permitted")
// says nothing: the failure names the time sought instead.
MediaError seek_failed(Time wanted) {
    return MediaError::decode("could not seek to " + base::fixed_text(wanted.seconds(), 3) + " s");
}

class FfmpegVideoDecoder final : public VideoDecoder {
  public:
    FfmpegVideoDecoder(std::unique_ptr<Input> input, int stream, VideoStreamInfo info,
                       CodecContextPtr codec)
        : input_(std::move(input)),
          stream_(stream),
          info_(info),
          codec_(std::move(codec)),
          frame_(av_frame_alloc()),
          packet_(av_packet_alloc()) {
        const AVStream* st = input_->context()->streams[stream_];
        time_base_ = st->time_base;
        const std::int64_t start = input_->context()->start_time;
        origin_ = start == AV_NOPTS_VALUE ? Time{} : Time::normalize(start, AV_TIME_BASE);
        default_duration_ = frame_duration(info_.frame_rate);
    }

    const VideoStreamInfo& info() const override { return info_; }

    std::expected<void, MediaError> seek(Time t) override {
        wanted_ = t;
        Time start;
        if (info_.frame_rate) {
            const FrameRate r = *info_.frame_rate;
            if (r.num == 0) {
                start = Time{std::numeric_limits<std::int64_t>::max(), 1};
            } else {
                std::int64_t index = base::time_to_frames(r.num, r.den, t, false);
                if (index > std::numeric_limits<std::int64_t>::min()) --index;
                start = base::frames_to_time(r.num, r.den, index);
            }
        } else {
            start = t - default_duration_ - default_duration_;
        }
        if (start < Time{}) start = Time{};
        target_ = start;
        back_off_frames_ = 0;
        return restart();
    }

    std::expected<std::optional<DecodedFrame>, MediaError> next_frame() override {
        return decode(std::nullopt);
    }

    std::expected<std::optional<DecodedFrame>, MediaError> next_frame_toward(Time wanted) override {
        return decode(wanted);
    }

    void expect_next_read(std::optional<Time> then) override { then_ = then; }

  private:
    // The next frame, left without its picture when a read of `wanted` passes it by.
    std::expected<std::optional<DecodedFrame>, MediaError> decode(std::optional<Time> wanted) {
        if (!started_) {
            if (auto sought = seek(Time{}); !sought) return std::unexpected(sought.error());
        }
        for (;;) {
            const int got = avcodec_receive_frame(codec_.get(), frame_.get());
            if (got == AVERROR_EOF) return std::nullopt;
            if (got == AVERROR(EAGAIN)) {
                if (auto fed = feed(wanted); !fed) return std::unexpected(fed.error());
                continue;
            }
            if (got < 0) return std::unexpected(MediaError::decode(error_text(got)));
            const std::int64_t pts =
                frame_->pts != AV_NOPTS_VALUE ? frame_->pts : frame_->best_effort_timestamp;
            if (pts == AV_NOPTS_VALUE) {
                av_frame_unref(frame_.get());
                continue;
            }
            const Time start = media_time(pts);
            const Time duration = span(frame_->pkt_duration);
            if (first_after_seek_) {
                first_after_seek_ = false;
                // landed after the wanted time (a key frame shown later than it is decoded):
                // go further back and try again
                if (target_ < start && seek_ts_ > stream_start_ts()) {
                    av_frame_unref(frame_.get());
                    back_off_frames_ = std::max<std::int64_t>(12, back_off_frames_ * 4);
                    if (auto again = restart(); !again) return std::unexpected(again.error());
                    continue;
                }
            }
            if (!(target_ < start + std::max(duration, Time{1, 1000000}))) {
                av_frame_unref(frame_.get());  // ends at or before the seek's start
                continue;
            }
            if (wanted) {
                DecodedFrame passed;
                passed.start = start;
                passed.duration = duration;
                if (passed.passed_by(*wanted, default_duration_)) {
                    av_frame_unref(frame_.get());
                    return std::optional<DecodedFrame>(std::move(passed));
                }
            }
            auto converted = convert(start, duration);
            av_frame_unref(frame_.get());
            if (!converted) return std::unexpected(converted.error());
            return std::optional<DecodedFrame>(std::move(*converted));
        }
    }

    std::int64_t stream_start_ts() const {
        const std::int64_t s = input_->context()->streams[stream_]->start_time;
        return s == AV_NOPTS_VALUE ? 0 : s;
    }

    // Seeks to the key frame at or before the target, less a back-off of some frames when an
    // earlier try landed too late, and restarts the decoder.
    std::expected<void, MediaError> restart() {
        const Time at = target_ + origin_ -
                        Time::normalize(__int128{back_off_frames_} * default_duration_.num,
                                        default_duration_.den);
        // floor(at / time_base) in stream units
        const __int128 num = __int128{at.num} * time_base_.den;
        const __int128 den = __int128{at.den} * time_base_.num;
        __int128 ts = num / den;
        if (ts * den > num) --ts;
        seek_ts_ = static_cast<std::int64_t>(
            std::clamp<__int128>(ts, std::numeric_limits<std::int64_t>::min() / 2,
                                 std::numeric_limits<std::int64_t>::max() / 2));
        if (seek_ts_ < stream_start_ts()) seek_ts_ = stream_start_ts();
        const int sought =
            av_seek_frame(input_->context(), stream_, seek_ts_, AVSEEK_FLAG_BACKWARD);
        started_ = false;
        if (sought < 0 &&
            av_seek_frame(input_->context(), -1, 0, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_BYTE) < 0)
            return std::unexpected(seek_failed(wanted_));
        avcodec_flush_buffers(codec_.get());
        fed_.clear();
        draining_ = false;
        first_after_seek_ = true;
        started_ = true;
        return {};
    }

    // Time from the start of the media of a stream timestamp.
    Time media_time(std::int64_t pts) const {
        return Time::normalize(__int128{pts} * time_base_.num, time_base_.den) - origin_;
    }

    // A frame's or packet's duration in stream units, else the default frame duration.
    Time span(std::int64_t duration) const {
        return duration > 0 ? Time::normalize(__int128{duration} * time_base_.num, time_base_.den)
                            : default_duration_;
    }

    // Whether the packet's frame need not be handed out: a read of `wanted` passes it by, or
    // it shows after the frame at `wanted`, which an earlier packet covers, and the promised
    // next read passes it by. Never before the first frame after a seek, which decides whether
    // the seek went back far enough.
    bool unwanted(const DecodedFrame& frame, std::optional<Time> wanted) const {
        if (!wanted || first_after_seek_) return false;
        if (frame.passed_by(*wanted, default_duration_)) return true;
        if (!then_ || !(*wanted < frame.start) || !frame.passed_by(*then_, default_duration_))
            return false;
        return std::any_of(fed_.begin(), fed_.end(),
                           [&](const DecodedFrame& f) { return f.covers(*wanted); });
    }

    // Sends the decoder the next packet of the stream, or the end of the stream. The frame of a
    // packet that is unwanted is decoded only when others refer to it.
    std::expected<void, MediaError> feed(std::optional<Time> wanted) {
        if (draining_)
            return std::unexpected(MediaError::decode("the decoder wants data after the end"));
        if (wanted)  // spans that end by `wanted` cover no later read
            std::erase_if(fed_,
                          [&](const DecodedFrame& f) { return f.passed_by(*wanted, Time{}); });
        auto fed = feed_next_packet(
            input_->context(), codec_.get(), packet_.get(), stream_, [&](const AVPacket& packet) {
                bool skip = false;
                if (packet.pts != AV_NOPTS_VALUE) {
                    DecodedFrame frame;
                    frame.start = media_time(packet.pts);
                    frame.duration = span(packet.duration);
                    skip = unwanted(frame, wanted);
                    if (wanted && !skip) fed_.push_back(std::move(frame));
                }
                codec_->skip_frame = skip ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
            });
        if (!fed) return std::unexpected(fed.error());
        draining_ = *fed;
        return {};
    }

    std::expected<DecodedFrame, MediaError> convert(Time start, Time duration) {
        auto out = converter_.convert(*frame_, info_.layout, info_.matrix);
        if (!out) return std::unexpected(out.error());
        const bool two_plane = info_.layout == PlaneLayout::BiPlanar420;
        DecodedFrame d;
        d.frame = std::move(*out);
        d.start = start;
        d.duration = duration;
        d.colour = ColourInfo{two_plane, info_.matrix, info_.primaries, info_.transfer};
        d.width = d.frame.width;
        d.height = d.frame.height;
        return d;
    }

    std::unique_ptr<Input> input_;
    int stream_;
    VideoStreamInfo info_;
    CodecContextPtr codec_;
    FramePtr frame_;
    PacketPtr packet_;
    FrameConverter converter_;
    AVRational time_base_{1, 1};
    Time origin_;
    Time default_duration_;
    Time wanted_;               // the time asked for by the last seek
    std::optional<Time> then_;  // the promised time of the next read
    // The spans of the packets sent toward a time since the seek that may cover a later read.
    std::vector<DecodedFrame> fed_;
    Time target_;
    std::int64_t back_off_frames_ = 0;
    std::int64_t seek_ts_ = 0;
    bool started_ = false;
    bool draining_ = false;
    bool first_after_seek_ = false;
};

}  // namespace

std::expected<std::unique_ptr<VideoDecoder>, MediaError> open_video_decoder(
    const std::filesystem::path& path, const VideoReadOptions& options,
    const base::MediaLimits& limits) {
    const auto no_picture = MediaError::unsupported("the file has no picture the system can read");
    auto input = Input::open(path);
    if (!input) return std::unexpected(input.error());
    if (*input == nullptr) return std::unexpected(no_picture);
    const AVFormatContext* context = (*input)->context();

    int chosen = -1, first = -1;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVStream* st = context->streams[i];
        if (!is_picture_track(st)) continue;
        if (options.track) {
            if (static_cast<std::uint32_t>(std::max(st->id, 0)) == *options.track) {
                chosen = int(i);
                break;
            }
            continue;
        }
        if (first < 0) first = int(i);
        if ((st->disposition & AV_DISPOSITION_DEFAULT) != 0) {
            chosen = int(i);
            break;
        }
    }
    if (chosen < 0) chosen = first;
    if (chosen < 0) return std::unexpected(no_picture);
    const AVStream* stream = context->streams[chosen];

    const VideoTrackInfo track = video_track_info(stream);
    if (auto size = limits.check_frame_size(track.width, track.height); !size)
        return std::unexpected(size.error());

    VideoStreamInfo info;
    const Time asset = container_duration(context);
    info.duration = Time{} < asset ? asset : track.duration;
    info.width = track.width;
    info.height = track.height;
    info.layout = options.layout;
    info.two_plane = options.layout == PlaneLayout::BiPlanar420;
    info.frame_rate = track.frame_rate;
    const bool small = track.height < 720;
    info.matrix = track.colour.matrix != YCbCrMatrix::Unknown ? track.colour.matrix
                  : small                                     ? YCbCrMatrix::Bt601
                                                              : YCbCrMatrix::Bt709;
    info.primaries = track.colour.primaries != ColourPrimaries::Unknown ? track.colour.primaries
                     : small                                            ? ColourPrimaries::SmpteC
                                                                        : ColourPrimaries::Bt709;
    info.transfer = track.colour.transfer != TransferCurve::Unknown ? track.colour.transfer
                                                                    : TransferCurve::Bt709;

    const AVCodec* codec = nullptr;
    if (has_alpha_beside(stream))
        codec = avcodec_find_decoder_by_name(
            stream->codecpar->codec_id == AV_CODEC_ID_VP8 ? "libvpx" : "libvpx-vp9");
    if (codec == nullptr) codec = avcodec_find_decoder(stream->codecpar->codec_id);
    CodecContextPtr decoder(avcodec_alloc_context3(codec));
    const auto refused =
        MediaError::decode("the system decoder refused the requested picture format");
    if (codec == nullptr || !decoder ||
        avcodec_parameters_to_context(decoder.get(), stream->codecpar) < 0)
        return std::unexpected(refused);
    decoder->thread_count = 0;
    decoder->pkt_timebase = stream->time_base;
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0) return std::unexpected(refused);
    return std::make_unique<FfmpegVideoDecoder>(std::move(*input), chosen, info,
                                                std::move(decoder));
}

}  // namespace media::ffmpeg
