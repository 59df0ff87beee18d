/*
 * Drives an export on the calling thread: it starts the session, feeds frames and sound chunks to
 * the session's inputs, sends the sound that is left and finishes the session. Sound is pumped
 * before each try at a frame and whenever the wait for a pass times out, so the two tracks advance
 * together. One time of last progress, renewed by frames, sound chunks and passes, decides when
 * waiting has become a stall. A failure or a cancellation leaves the run before the session is
 * finished.
 */
#include "export/writer_run.hpp"

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "base/frame_time.hpp"

namespace media {
namespace {

using base::MediaError;
using base::Time;

constexpr std::uint64_t sound_chunk_frames = 4096;
// How long the pass loop waits for a signal before it looks after the sound again.
constexpr std::chrono::milliseconds pass_wait{50};

// Keeps references and pointers to the caller's objects, so it must not outlive them. The sound
// position is never set back, so one object serves one run.
class Run {
  public:
    Run(EncoderSession& session, const MovieWriterSettings& s, ProgressSink& progress,
        FrameSource* frames, SoundSource* sound, const WriterClock& clock)
        : session_(session),
          s_(s),
          progress_(progress),
          frames_(frames),
          sound_(sound),
          clock_(clock),
          picture_(session.picture()),
          sound_input_(session.sound()) {}

    std::expected<std::uint32_t, MediaError> run() {
        // Without a sound input the total stays 0 and the sound steps do nothing. A negative count
        // is raised to 0 before it becomes unsigned; 2 s at 48000 give 96000 frames.
        if (sound_input_ != nullptr)
            sound_total_ = std::uint64_t(
                std::max<std::int64_t>(0, base::time_to_samples(s_.duration, s_.sample_rate)));
        if (auto started = session_.start(); !started) return std::unexpected(started.error());
        // Taken after the start, so the time the session needs to start does not count towards the
        // stall limit.
        last_progress_ = clock_();
        total_frames_ = s_.frame_count();

        std::uint32_t passes = 1;
        if (picture_ != nullptr) {
            auto pictured = pictures();
            if (!pictured) return pictured;
            passes = *pictured;
        }
        if (auto rest = remaining_sound(); !rest) return std::unexpected(rest.error());
        if (auto done = session_.finish(); !done) return std::unexpected(done.error());
        return passes;
    }

  private:
    // The frames, in one pass or in the encoder's passes; without a frame source the picture
    // track ends at once.
    std::expected<std::uint32_t, MediaError> pictures() {
        // A null result falls back to a single pass over all frames.
        PassingInput* passing = s_.multi_pass ? picture_->multiple_passes() : nullptr;
        if (frames_ != nullptr && passing != nullptr) return pass_loop(*passing);
        if (frames_ != nullptr)
            if (auto looped = frame_loop(0, total_frames_, 0.0, 1.0); !looped)
                return std::unexpected(looped.error());
        if (auto done = picture_->mark_finished(); !done) return std::unexpected(done.error());
        return 1;
    }

    // The passes as the encoder announces them, each over its ranges; the sound goes on while
    // the loop waits for the next one.
    std::expected<std::uint32_t, MediaError> pass_loop(PassingInput& passing) {
        // Shared with the sender, so the signals stay alive for this loop when the encoder drops
        // its end, and the loop can still read Closed from them.
        auto signals = std::make_shared<PassSignals>();
        if (auto responding = passing.respond_to_each_pass(PassSender(signals)); !responding)
            return std::unexpected(responding.error());
        std::uint32_t passes = 0;
        double done_share = 0.0;
        while (!progress_.is_cancelled()) {
            const PassSignals::Wait got = signals->wait(pass_wait);
            if (got == PassSignals::Wait::TimedOut) {
                // An added chunk renews last_progress_, so the limit below runs only while the
                // sound stands still too.
                if (auto pumped = pump_sound(); !pumped) return std::unexpected(pumped.error());
                if (clock_() - last_progress_ > writer_stall_limit)
                    return std::unexpected(
                        MediaError::timeout("the encoder did not start the next pass"));
                continue;
            }
            if (got == PassSignals::Wait::Closed)
                return std::unexpected(MediaError::encode("the encoder went away"));
            auto pass = passing.current_pass();
            if (!pass) return std::unexpected(pass.error());
            // After 8 passes a further one on offer is not run; the picture is finished as if the
            // encoder had asked for no more.
            if (!*pass || passes == max_encoding_passes) {
                if (auto done = picture_->mark_finished(); !done)
                    return std::unexpected(done.error());
                return std::max<std::uint32_t>(passes, 1);
            }
            // The weights run 0.5, 0.25, 0.25: two passes fill 0.75 of the bar, three fill 1.0,
            // and later ones are held there by the minimum in frame_loop().
            const double weight = pass_weight(passes);
            // Reset for the pass, not for the range, so that the ranges of one pass add up on the
            // bar.
            counted_ = 0;
            for (const PassRange& range : **pass) {
                const auto [first, end] = pass_frames(range, s_.frame_rate, total_frames_);
                if (auto looped = frame_loop(first, end, done_share, weight); !looped)
                    return std::unexpected(looped.error());
            }
            // The wait for the next pass is timed from here, so the time spent finishing this one
            // counts towards it. A pass whose ranges hold no frames counts as progress as well.
            last_progress_ = clock_();
            if (auto finished = passing.mark_current_pass_finished(); !finished)
                return std::unexpected(finished.error());
            ++passes;
            done_share += weight;
        }
        return std::unexpected(MediaError::cancelled());
    }

    // Frames [first, end), each reported as `done_share` plus the part of `weight` that the
    // frames appended so far in this pass make of the export's.
    std::expected<void, MediaError> frame_loop(std::int64_t first, std::int64_t end,
                                               double done_share, double weight) {
        const double total = double(std::max<std::int64_t>(total_frames_, 1));
        // The index moves on only after a frame was appended, so an input that is not ready gets
        // the same frame on a later turn.
        for (std::int64_t i = first; i < end;) {
            auto pumped = pump_sound();
            if (!pumped) return std::unexpected(pumped.error());
            if (picture_->is_ready()) {
                if (auto added = add_frame(i); !added) return added;
                last_progress_ = clock_();
                ++counted_;
                // Measured against the whole export: 50 of 200 frames at weight 0.25 move the
                // share by 0.0625, before the scaling to 0.98.
                const double share = std::min(1.0, done_share + double(counted_) / total * weight);
                progress_.report(float(share * 0.98));
                ++i;
                continue;
            }
            // Adding sound may have taken time, so the picture input is asked again at once; the
            // sleep is for turns in which neither input moved.
            if (*pumped) continue;
            if (clock_() - last_progress_ > writer_stall_limit)
                return std::unexpected(MediaError::timeout("the encoder stopped accepting data"));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return {};
    }

    std::expected<void, MediaError> add_frame(std::int64_t index) {
        auto given = frames_->frame(index);
        if (!given) return std::unexpected(given.error());
        if (given->width != s_.width || given->height != s_.height)
            return std::unexpected(
                MediaError::invalid("a frame is " + std::to_string(given->width) + " x " +
                                    std::to_string(given->height) + ", the export " +
                                    std::to_string(s_.width) + " x " + std::to_string(s_.height)));
        auto packed = given->to_bgra8(s_.source_colour);
        if (!packed) return std::unexpected(packed.error());
        const std::uint64_t row = std::uint64_t(s_.width) * 4;
        const Plane* plane = packed->planes.empty() ? nullptr : &packed->planes[0];
        // The last row needs only its pixels, not a full stride: 1920 x 1080 with a stride of 7936
        // needs 7936 * 1079 + 7680 = 8570624 bytes.
        if (plane == nullptr || !plane->bytes || plane->stride < row ||
            plane->bytes->size() < plane->stride * (s_.height - 1) + row)
            return std::unexpected(MediaError::invalid("the frame is shorter than its size"));
        return picture_->append(plane->bytes->data(), plane->stride, index);
    }

    // One chunk of sound when the sound input takes it; true when it added one.
    std::expected<bool, MediaError> pump_sound() {
        // Tested before the sound input is looked at, so that a frame loop without sound can be
        // cancelled too.
        if (progress_.is_cancelled()) return std::unexpected(MediaError::cancelled());
        if (sound_input_ == nullptr || sound_done_ >= sound_total_ || !sound_input_->is_ready())
            return false;
        // The last chunk may be shorter: 10000 frames go out as 4096, 4096 and 1808.
        const std::uint64_t n = std::min(sound_chunk_frames, sound_total_ - sound_done_);
        buffer_.assign(n * s_.channels, 0.0f);
        auto filled = sound_->fill(sound_done_, buffer_);
        if (!filled) return std::unexpected(filled.error());
        const std::size_t written = std::min<std::size_t>(*filled, n);
        // Whatever lies beyond the count the source reports becomes silence. A source that runs
        // short is thus padded to the export's length, and the position below still advances by
        // the whole chunk.
        std::fill(buffer_.begin() + std::ptrdiff_t(written * s_.channels), buffer_.end(), 0.0f);
        if (auto sent = sound_input_->append(buffer_); !sent) return std::unexpected(sent.error());
        sound_done_ += n;
        // Reached once, with the chunk that completes the total; later calls return early above.
        if (sound_done_ == sound_total_)
            if (auto done = sound_input_->mark_finished(); !done)
                return std::unexpected(done.error());
        last_progress_ = clock_();
        return true;
    }

    // The sound after the last picture: between pump calls that added nothing it pauses, and
    // gives up when nothing was added for the stall limit.
    std::expected<void, MediaError> remaining_sound() {
        while (sound_input_ != nullptr && sound_done_ < sound_total_) {
            auto pumped = pump_sound();
            if (!pumped) return std::unexpected(pumped.error());
            if (*pumped) continue;
            if (clock_() - last_progress_ > writer_stall_limit)
                return std::unexpected(MediaError::timeout("the encoder stopped accepting data"));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The loop may not have run at all, so a cancellation after the last frame is caught here,
        // before the session is finished.
        if (progress_.is_cancelled()) return std::unexpected(MediaError::cancelled());
        return {};
    }

    EncoderSession& session_;
    const MovieWriterSettings& s_;
    ProgressSink& progress_;
    FrameSource* frames_;
    SoundSource* sound_;
    const WriterClock& clock_;
    PictureInput* picture_;
    SoundInput* sound_input_;
    std::vector<float> buffer_;
    std::int64_t total_frames_ = 0;
    std::int64_t counted_ = 0;  // frames appended in the current pass
    std::uint64_t sound_total_ = 0;
    std::uint64_t sound_done_ = 0;
    // When a frame, a sound chunk or a pass last moved on.
    std::chrono::steady_clock::time_point last_progress_;
};

}  // namespace

// A missing start means the export's beginning and a missing duration its end. At 30 frames a
// second, 0.5 s from 1.01 s run from 30.3 to 45.3 and give [30, 46), so frames that are only
// partly covered are included.
std::pair<std::int64_t, std::int64_t> pass_frames(const PassRange& range, FrameRate rate,
                                                  std::int64_t count) {
    const Time start = range.start.value_or(Time{});
    const std::int64_t first =
        std::clamp<std::int64_t>(base::time_to_frames(rate.num, rate.den, start, false), 0, count);
    const std::int64_t end =
        range.duration
            ? std::min(base::frame_count(start + *range.duration, rate.num, rate.den), count)
            : count;
    return {first, end};
}

double pass_weight(std::uint32_t pass) {
    return pass == 0 ? 0.5 : 0.25;
}

std::expected<std::uint32_t, MediaError> run_writer(EncoderSession& session,
                                                    const MovieWriterSettings& settings,
                                                    ProgressSink& progress, FrameSource* frames,
                                                    SoundSource* sound, const WriterClock& clock) {
    return Run(session, settings, progress, frames, sound, clock).run();
}

}  // namespace media
