// The sound reader on FFmpeg: the track's own decoder, then libswresample to interleaved f32 at
// the output rate. A range that starts later seeks a second ahead of it and decodes forward, and
// the resampler is started on an input sample that falls on the output grid, so every output
// sample is the one a reading from the file's start gives at that index.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <limits>
#include <numeric>
#include <string>

#include "base/frame_time.hpp"
#include "base/media_limits.hpp"
#include "ffmpeg/handles.hpp"
#include "ffmpeg/input.hpp"
#include "ffmpeg/packet_feed.hpp"
#include "ffmpeg/track_info.hpp"
#include "media/audio_reader.hpp"

namespace media {
namespace {

using base::MediaError;
using base::Time;
using ffmpeg::CodecContextPtr;
using ffmpeg::FramePtr;
using ffmpeg::PacketPtr;
using ffmpeg::SwrPtr;


// A second of decoding ahead of a later range start lets the decoder and the resampler settle.
constexpr Time seek_margin{1, 1};

// The given layout is kept only when its order is known and it has the expected number of
// channels; otherwise FFmpeg's default for that number is used. The caller has to release the
// result with av_channel_layout_uninit().
AVChannelLayout layout_of(const AVChannelLayout& given, int channels) {
    AVChannelLayout out{};
    if (given.order != AV_CHANNEL_ORDER_UNSPEC && given.nb_channels == channels &&
        av_channel_layout_copy(&out, &given) == 0)
        return out;
    av_channel_layout_default(&out, channels);
    return out;
}

// read() takes resampled runs from next_converted() and trims them to the range. next_converted()
// feeds packets until the decoder gives a frame, which take_frame() lines up with the output grid
// and passes to convert(). Positions are counted in samples: timestamps matter only for the first
// frame after a seek, and from there in_index_ and out_index_ are advanced by what was fed and
// made. seek_before() therefore has to come before the first read().
class FfmpegAudioReader final : public AudioReader {
  public:
    FfmpegAudioReader(std::unique_ptr<ffmpeg::Input> input, int stream,
                      CodecContextPtr codec, std::uint64_t channels,
                      std::uint32_t in_rate, std::uint32_t out_rate, std::uint64_t start,
                      std::optional<std::uint64_t> end)
        : input_(std::move(input)),
          stream_(stream),
          codec_(std::move(codec)),
          frame_(av_frame_alloc()),
          packet_(av_packet_alloc()),
          channels_(channels),
          in_rate_(in_rate),
          out_rate_(out_rate),
          position_(start),
          end_(end) {
        // From 44100 to 48000 the divisor is 300, so every 147th input sample falls on an output
        // sample, the 160th. Equal rates give a step of 1.
        const std::uint64_t g = std::gcd(std::uint64_t{in_rate}, std::uint64_t{out_rate});
        grid_step_ = in_rate / g;
    }

    ~FfmpegAudioReader() override = default;

    // Seeks ahead of the start; the indices then come from the first frame's time.
    void seek_before(Time start) {
        const AVStream* st = input_->context()->streams[stream_];
        const Time at = start - seek_margin;
        // A start within the first second is read from the beginning of the track, with the
        // indices counted from 0.
        if (!(Time{} < at)) return;
        const std::int64_t origin = st->start_time == AV_NOPTS_VALUE ? 0 : st->start_time;
        // The time in units of the stream's time base, in 128 bits so that the products do not
        // overflow: a start of 10 s seeks to 9 s, which is 396900 at 1/44100.
        const __int128 ts =
            __int128{at.num} * st->time_base.den / (__int128{at.den} * st->time_base.num);
        const int sought =
            av_seek_frame(input_->context(), stream_, origin + static_cast<std::int64_t>(ts),
                          AVSEEK_FLAG_BACKWARD);
        // A failed seek is not reported: the indices go on counting from 0, and trim() drops what
        // lies before the range.
        if (sought >= 0) {
            avcodec_flush_buffers(codec_.get());
            index_from_pts_ = true;
        }
    }

    std::expected<std::optional<SoundChunk>, MediaError> read() override {
        // trim() sets this flag as well once the range's end is reached, so nothing beyond it is
        // decoded.
        while (!finished_) {
            auto chunk = next_converted();
            if (!chunk) return std::unexpected(chunk.error());
            if (!*chunk) {
                finished_ = true;
                break;
            }
            // Nothing left after trimming means the run lay outside the range, and the loop goes
            // on to the next one or ends.
            if (auto trimmed = trim(std::move(**chunk)); trimmed) return trimmed;
        }
        return std::nullopt;
    }

  private:
    struct Converted {
        std::vector<float> samples;
        std::uint64_t first = 0;  // output index of the first frame
    };

    // Drops what lies before the position or past the end of the range.
    std::optional<SoundChunk> trim(Converted c) {
        std::uint64_t frames = c.samples.size() / channels_;
        std::uint64_t first = c.first;
        // With the position at 48000, a run of 1024 frames from 47500 skips 500 and keeps 524; the
        // chunk starts at 48000 and the position moves to 48524.
        std::uint64_t skip = position_ > first ? std::min(frames, position_ - first) : 0;
        std::uint64_t keep = frames - skip;
        if (end_) {
            const std::uint64_t from = first + skip;
            keep = from >= *end_ ? 0 : std::min(keep, *end_ - from);
            // Also holds when the run starts at or past the end and nothing is kept.
            if (from + keep >= *end_) finished_ = true;
        }
        if (keep == 0) return std::nullopt;
        SoundChunk out;
        out.samples.assign(c.samples.begin() + std::ptrdiff_t(skip * channels_),
                           c.samples.begin() + std::ptrdiff_t((skip + keep) * channels_));
        out.first_frame = first + skip;
        out.channels = channels_;
        out.sample_rate = out_rate_;
        position_ = out.first_frame + keep;
        return out;
    }

    // The next resampled run of output frames; none once the decoder and resampler are drained.
    std::expected<std::optional<Converted>, MediaError> next_converted() {
        for (;;) {
            if (resampler_drained_) return std::nullopt;
            const int got =
                decoder_drained_ ? AVERROR_EOF : avcodec_receive_frame(codec_.get(), frame_.get());
            // The decoder wants more input before it can give a frame.
            if (got == AVERROR(EAGAIN)) {
                if (auto fed = feed(); !fed) return std::unexpected(fed.error());
                continue;
            }
            if (got == AVERROR_EOF) {
                decoder_drained_ = true;
                // Set before the last conversion, so that the next call ends. The null input makes
                // the resampler give out the samples it still holds.
                resampler_drained_ = true;
                // Without a resampler no frame with samples ever came, so there is nothing to
                // drain.
                if (!swr_) return std::nullopt;
                return convert(nullptr, 0);
            }
            if (got < 0) return std::unexpected(MediaError::decode(ffmpeg::error_text(got)));
            auto out = take_frame();
            // Released only after take_frame(), because the resampler reads straight from the
            // frame's planes, and before the error test, so that both paths release it.
            av_frame_unref(frame_.get());
            if (!out) return std::unexpected(out.error());
            // Empty runs are passed over, as when the resampler has kept all its input for later;
            // returning one would add nothing for the reader.
            if (*out && !(*out)->samples.empty()) return out;
        }
    }

    std::expected<std::optional<Converted>, MediaError> take_frame() {
        if (frame_->nb_samples <= 0) return std::nullopt;
        if (!swr_) {
            if (auto started = start_resampler(); !started) return std::unexpected(started.error());
        } else if (frame_->format != in_format_ || frame_->sample_rate != int(in_rate_) ||
                   frame_->ch_layout.nb_channels != int(channels_)) {
            return std::unexpected(MediaError::damaged("the audio changes format midway"));
        }
        std::uint64_t drop = 0;
        if (!aligned_) {
            // the first input sample fed lies on the output grid
            const std::uint64_t off = in_index_ % grid_step_;
            // With a step of 147 and in_index_ at 1000, off is 118 and 29 samples are dropped;
            // feeding starts at 1029 = 7 * 147, and out_index_ becomes 7 * 160 = 1120.
            drop = std::min<std::uint64_t>(off == 0 ? 0 : grid_step_ - off,
                                           std::uint64_t(frame_->nb_samples));
            in_index_ += drop;
            if (in_index_ % grid_step_ == 0) {
                aligned_ = true;
                out_index_ = in_index_ / grid_step_ * (out_rate_ / (in_rate_ / grid_step_));
            }
            // The frame ended before the next grid point, so it is dropped whole and the search
            // goes on in the next one.
            if (!aligned_) return std::nullopt;
        }
        const int count = frame_->nb_samples - int(drop);
        const int bytes = av_get_bytes_per_sample(AVSampleFormat(frame_->format));
        const bool planar = av_sample_fmt_is_planar(AVSampleFormat(frame_->format));
        const std::uint8_t* planes[AV_NUM_DATA_POINTERS] = {};
        const int plane_count = planar ? int(channels_) : 1;
        // Bytes from one sample to the next within a plane: in 16-bit stereo 2 when each channel
        // has its own plane, 4 when they are interleaved.
        const std::size_t step = planar ? std::size_t(bytes) : std::size_t(bytes) * channels_;
        for (int p = 0; p < plane_count; ++p) planes[p] = frame_->extended_data[p] + drop * step;
        in_index_ += std::uint64_t(count);
        return convert(planes, count);
    }

    // Runs on the first frame that has samples, since only a decoded frame shows the sample format
    // the decoder really delivers.
    std::expected<void, MediaError> start_resampler() {
        in_format_ = frame_->format;
        if (frame_->sample_rate != int(in_rate_) || frame_->ch_layout.nb_channels != int(channels_))
            return std::unexpected(MediaError::damaged("the audio changes format midway"));
        AVChannelLayout layout = layout_of(frame_->ch_layout, int(channels_));
        SwrContext* swr = nullptr;
        // Both sides use the same layout, so channels are not mixed; only the sample format and
        // the rate change.
        const int made =
            swr_alloc_set_opts2(&swr, &layout, AV_SAMPLE_FMT_FLT, int(out_rate_), &layout,
                                AVSampleFormat(in_format_), int(in_rate_), 0, nullptr);
        av_channel_layout_uninit(&layout);
        // Owned before the result is tested, so that a context whose initialisation fails is freed
        // too.
        swr_.reset(swr);
        if (made < 0 || swr_init(swr) < 0)
            return std::unexpected(MediaError::decode("the system cannot decode this sound"));
        // After a seek the decoder resumes at a place known only from the frame's time, counted
        // from the stream's start: 9 s at 44100 give index 396900. Without a seek the index stays
        // 0.
        if (index_from_pts_) {
            const AVStream* st = input_->context()->streams[stream_];
            const std::int64_t pts =
                frame_->pts != AV_NOPTS_VALUE ? frame_->pts : frame_->best_effort_timestamp;
            const std::int64_t origin = st->start_time == AV_NOPTS_VALUE ? 0 : st->start_time;
            const Time t = pts == AV_NOPTS_VALUE
                               ? Time{}
                               : Time::normalize(__int128{pts - origin} * st->time_base.num,
                                                 st->time_base.den);
            in_index_ =
                std::uint64_t(std::max<std::int64_t>(0, base::time_to_samples(t, in_rate_)));
        }
        return {};
    }

    std::expected<std::optional<Converted>, MediaError> convert(const std::uint8_t** in,
                                                                int count) {
        // An upper bound on what this call can give, counting samples the resampler already holds;
        // the buffer is cut to the real number afterwards.
        const int room = swr_get_out_samples(swr_.get(), count);
        if (room < 0) return std::unexpected(MediaError::decode(ffmpeg::error_text(room)));
        Converted c;
        c.samples.resize(std::size_t(room) * channels_);
        auto* out = reinterpret_cast<std::uint8_t*>(c.samples.data());
        const int made = swr_convert(swr_.get(), &out, room, in, count);
        if (made < 0) return std::unexpected(MediaError::decode(ffmpeg::error_text(made)));
        c.samples.resize(std::size_t(made) * channels_);
        // The run begins where the previous one ended, so the indices have no gaps even when the
        // resampler holds samples back.
        c.first = out_index_;
        out_index_ += std::uint64_t(made);
        return std::optional<Converted>(std::move(c));
    }

    // Sends the decoder the next packet of the track, or the end.
    std::expected<void, MediaError> feed() {
        auto fed = ffmpeg::feed_next_packet(input_->context(), codec_.get(), packet_.get(), stream_);
        if (!fed) return std::unexpected(fed.error());
        return {};
    }

    std::unique_ptr<ffmpeg::Input> input_;
    int stream_;
    CodecContextPtr codec_;
    FramePtr frame_;
    PacketPtr packet_;
    SwrPtr swr_;
    std::uint64_t channels_;
    std::uint32_t in_rate_;
    std::uint32_t out_rate_;
    // Output index of the next frame to hand out.
    std::uint64_t position_;
    // Output index just past the range; without one the track is read to its end.
    std::optional<std::uint64_t> end_;
    std::uint64_t grid_step_ = 1;  // input samples between samples on the output grid
    std::uint64_t in_index_ = 0;   // of the next input sample
    std::uint64_t out_index_ = 0;  // of the next output sample
    // Sample format of the first frame, which later ones must match.
    int in_format_ = -1;
    bool index_from_pts_ = false;
    bool aligned_ = false;
    bool decoder_drained_ = false;
    bool resampler_drained_ = false;
    bool finished_ = false;
};

// Times before zero count as frame 0, as a negative count would become a huge unsigned one.
std::uint64_t frames_at(Time t, std::uint32_t rate) {
    return std::uint64_t(std::max<std::int64_t>(0, base::time_to_samples(t, rate)));
}

}  // namespace

std::expected<std::unique_ptr<AudioReader>, MediaError> open_audio_reader(
    const std::filesystem::path& path, const AudioReadOptions& options) {
    const auto no_sound = MediaError::unsupported("the file has no sound the system can read");
    auto input = ffmpeg::Input::open(path);
    if (!input) return std::unexpected(input.error());
    if (*input == nullptr) return std::unexpected(no_sound);
    const AVFormatContext* context = (*input)->context();

    int chosen = -1;
    for (unsigned i = 0; i < context->nb_streams && chosen < 0; ++i) {
        const AVStream* st = context->streams[i];
        if (!ffmpeg::is_sound_track(st)) continue;
        // Without a requested track the first sound track is taken. A negative stream id is
        // compared as 0.
        if (!options.track || static_cast<std::uint32_t>(std::max(st->id, 0)) == *options.track)
            chosen = int(i);
    }
    if (chosen < 0) return std::unexpected(no_sound);
    const AVStream* stream = context->streams[chosen];
    const AVCodecParameters* par = stream->codecpar;
    if (par->codec_id == AV_CODEC_ID_NONE)
        return std::unexpected(MediaError::unsupported("the sound has no format"));

    const int channels = par->ch_layout.nb_channels;
    if (channels < 1 || std::uint32_t(channels) > base::MediaLimits{}.max_audio_channels)
        return std::unexpected(MediaError::limit(std::to_string(channels) + " audio channels"));
    const int rate = par->sample_rate;
    // A rate of 0 would also make the grid step 0, and take_frame() divides by it.
    if (rate < 1000 || rate > 768000)
        return std::unexpected(MediaError::damaged("the sound has an impossible sample rate"));
    const std::uint32_t out_rate = options.sample_rate.value_or(std::uint32_t(rate));

    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    CodecContextPtr decoder(avcodec_alloc_context3(codec));
    const auto refused = MediaError::decode("the system cannot decode this sound");
    // The missing decoder is tested only here, which works because FFmpeg allocates a context for
    // a null codec too.
    if (codec == nullptr || !decoder || avcodec_parameters_to_context(decoder.get(), par) < 0)
        return std::unexpected(refused);
    // Has to be set before the decoder is opened, which may use it to interpret packet times.
    decoder->pkt_timebase = stream->time_base;
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0) return std::unexpected(refused);

    const Time start = options.range ? options.range->start : Time{};
    std::optional<std::uint64_t> end;
    // Start and end go through the same conversion at the output rate, so two ranges that meet in
    // time share neither a gap nor a frame.
    if (options.range) end = frames_at(options.range->end(), out_rate);
    auto reader = std::make_unique<FfmpegAudioReader>(std::move(*input), chosen, std::move(decoder),
                                                      std::uint64_t(channels), std::uint32_t(rate),
                                                      out_rate, frames_at(start, out_rate), end);
    reader->seek_before(start);
    return reader;
}

}  // namespace media
