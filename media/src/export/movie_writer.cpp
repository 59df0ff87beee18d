// The run of one export: the frame loop with the sound pump between frames, then the remaining
// sound, then the container's end; all inside the atomic replacement of the target.

#include "media/movie_writer.hpp"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "base/atomic_write.hpp"
#include "base/frame_time.hpp"
#include "ffmpeg/encoders.hpp"
#include "ffmpeg/output.hpp"

namespace media {
namespace {

using base::MediaError;
using Clock = std::chrono::steady_clock;

// Without progress for this long the encoder counts as stalled.
constexpr auto stall_limit = std::chrono::seconds(60);
// Sound runs at most this far ahead of the pictures, so the muxer need not hold much of it.
constexpr double sound_lead_seconds = 0.5;
constexpr std::uint64_t sound_chunk_frames = 4096;

class Run {
  public:
    Run(const MovieWriterSettings& s, ProgressSink& progress, FrameSource* frames,
        SoundSource* sound)
        : s_(s), progress_(progress), frames_(frames), sound_(sound) {}

    std::expected<void, MediaError> write(const std::filesystem::path& path) {
        auto output = ffmpeg::Output::create(path, s_.container);
        if (!output) return std::unexpected(output.error());
        if (s_.video != VideoMode::None) {
            auto video = ffmpeg::VideoEncoder::open(s_, **output);
            if (!video) return std::unexpected(video.error());
            video_ = std::move(*video);
        }
        if (sound_ != nullptr && s_.sound) {
            if (s_.channels > 2)
                return std::unexpected(
                    MediaError::invalid("more than two sound channels cannot be exported yet"));
            auto encoder = ffmpeg::SoundEncoder::open(s_, **output);
            if (!encoder) return std::unexpected(encoder.error());
            audio_ = std::move(*encoder);
            sound_total_ = std::uint64_t(
                std::max<std::int64_t>(0, base::time_to_samples(s_.duration, s_.sample_rate)));
        }
        if (auto started = (*output)->start(s_.optimize_for_network); !started) return started;
        last_progress_ = Clock::now();

        total_frames_ = s_.frame_count();
        if (video_ && frames_ != nullptr) {
            if (auto looped = frame_loop(); !looped) return looped;
            if (auto done = video_->finish(); !done) return done;
        }
        if (auto rest = remaining_sound(); !rest) return rest;
        if (video_ && frames_ == nullptr)
            if (auto done = video_->finish(); !done) return done;
        return (*output)->finish();
    }

  private:
    std::expected<void, MediaError> frame_loop() {
        for (std::int64_t i = 0; i < total_frames_; ++i) {
            if (auto pumped = pump_sound(); !pumped) return std::unexpected(pumped.error());
            auto frame = frames_->frame(i);
            if (!frame) return std::unexpected(frame.error());
            if (auto added = add_frame(*frame, i); !added) return added;
            frames_done_ = i + 1;
            last_progress_ = Clock::now();
            progress_.report(
                float(double(i + 1) / double(std::max<std::int64_t>(total_frames_, 1)) * 0.98));
        }
        return {};
    }

    std::expected<void, MediaError> add_frame(const VideoFrame& given, std::int64_t index) {
        if (given.width != s_.width || given.height != s_.height)
            return std::unexpected(MediaError::invalid(
                "a frame is " + std::to_string(given.width) + " x " + std::to_string(given.height) +
                ", the export " + std::to_string(s_.width) + " x " + std::to_string(s_.height)));
        auto packed = given.to_bgra8(s_.source_colour);
        if (!packed) return std::unexpected(packed.error());
        const std::uint64_t row = std::uint64_t(s_.width) * 4;
        const Plane* plane = packed->planes.empty() ? nullptr : &packed->planes[0];
        if (plane == nullptr || !plane->bytes || plane->stride < row ||
            plane->bytes->size() < plane->stride * (s_.height - 1) + row)
            return std::unexpected(MediaError::invalid("the frame is shorter than its size"));
        return video_->encode(plane->bytes->data(), plane->stride, index);
    }

    // One chunk of sound when the sound may run ahead that far; true when it added one.
    std::expected<bool, MediaError> pump_sound() {
        if (progress_.is_cancelled()) return std::unexpected(MediaError::cancelled());
        if (!audio_ || sound_done_ >= sound_total_) return false;
        if (video_ && frames_ != nullptr && frames_done_ < total_frames_) {
            const double pictures =
                double(frames_done_) * double(s_.frame_rate.den) / double(s_.frame_rate.num);
            if (double(sound_done_) / double(s_.sample_rate) > pictures + sound_lead_seconds)
                return false;
        }
        const std::uint64_t n = std::min(sound_chunk_frames, sound_total_ - sound_done_);
        buffer_.assign(n * s_.channels, 0.0f);
        auto filled = sound_->fill(sound_done_, buffer_);
        if (!filled) return std::unexpected(filled.error());
        const std::size_t written = std::min<std::size_t>(*filled, n);
        std::fill(buffer_.begin() + std::ptrdiff_t(written * s_.channels), buffer_.end(), 0.0f);
        if (auto sent = audio_->encode(buffer_); !sent) return std::unexpected(sent.error());
        sound_done_ += n;
        if (sound_done_ == sound_total_)
            if (auto done = audio_->finish(); !done) return std::unexpected(done.error());
        last_progress_ = Clock::now();
        return true;
    }

    // The sound after the last picture: between pump calls that added nothing it pauses, and
    // gives up when nothing was added for the stall limit.
    std::expected<void, MediaError> remaining_sound() {
        while (audio_ && sound_done_ < sound_total_) {
            auto pumped = pump_sound();
            if (!pumped) return std::unexpected(pumped.error());
            if (*pumped) continue;
            if (Clock::now() - last_progress_ > stall_limit)
                return std::unexpected(MediaError::timeout("the encoder stopped accepting data"));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (progress_.is_cancelled()) return std::unexpected(MediaError::cancelled());
        return {};
    }

    const MovieWriterSettings& s_;
    ProgressSink& progress_;
    FrameSource* frames_;
    SoundSource* sound_;
    std::unique_ptr<ffmpeg::VideoEncoder> video_;
    std::unique_ptr<ffmpeg::SoundEncoder> audio_;
    std::vector<float> buffer_;
    std::int64_t total_frames_ = 0;
    std::int64_t frames_done_ = 0;
    std::uint64_t sound_total_ = 0;
    std::uint64_t sound_done_ = 0;
    Clock::time_point last_progress_;
};

}  // namespace

std::expected<void, MediaError> write_movie(const std::filesystem::path& target,
                                            const MovieWriterSettings& settings,
                                            ProgressSink& progress,
                                            std::optional<MovieWriterResult>& result,
                                            FrameSource* frames, SoundSource* sound) {
    auto written = base::write_file_atomically(
        target, [&](const std::filesystem::path& temporary) -> std::expected<void, MediaError> {
            Run run(settings, progress, frames, sound);
            return run.write(temporary);
        });
    if (!written) return written;
    progress.report(1.0f);
    result = MovieWriterResult{target, 1};
    return {};
}

}  // namespace media
