/*
 * Plays to nowhere in real time: a thread renders one stereo block per period and, if asked,
 * copies it into a capture buffer. The clock is an interface, so pacing can come from the system's
 * monotonic clock or from one the caller passes in. The destructor ends the thread through
 * `stop_`, which the loop checks both before and after sleeping.
 */
#include "audio/output/null_output.hpp"

#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <cerrno>

namespace audio {

namespace {

class MonotonicClock final : public OutputClock {
  public:
    std::chrono::nanoseconds now() override {
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC, &t);
        return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
    }
    void sleep_until(std::chrono::nanoseconds deadline) override {
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(deadline);
        // A deadline of 2.5 s splits into 2 s and 500,000,000 ns, as `tv_nsec` must stay below one
        // second.
        const timespec t{.tv_sec = time_t(seconds.count()),
                         .tv_nsec = long((deadline - seconds).count())};
        // The deadline is absolute, so sleeping again after a signal doesn't lengthen the wait.
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
        }
    }
};

}  // namespace

std::shared_ptr<OutputClock> monotonic_output_clock() {
    return std::make_shared<MonotonicClock>();
}

NullOutput::NullOutput(EngineCore core, std::shared_ptr<OutputStatus> status,
                       std::uint32_t sample_rate, std::uint32_t buffer_frames,
                       std::shared_ptr<OutputClock> clock, std::shared_ptr<OutputCapture> capture)
    : core_(std::move(core)),
      status_(std::move(status)),
      clock_(std::move(clock)),
      capture_(std::move(capture)),
      buffer_(2 * std::size_t(std::max<std::uint32_t>(buffer_frames, 1)), 0.0f),
      sample_rate_(std::max<std::uint32_t>(sample_rate, 1)),
      buffer_frames_(std::max<std::uint32_t>(buffer_frames, 1)),
      thread_([this] { run(); }) {}

NullOutput::~NullOutput() {
    // The flag goes up before the interrupt, so a sleep cut short is followed by a check that can
    // end the loop. The join keeps the members alive until `run` has returned.
    stop_.store(true, std::memory_order_relaxed);
    clock_->interrupt();
    thread_.join();
}

void NullOutput::run() {
    pthread_setname_np(pthread_self(), "null-audio");
    // 1024 frames at 48000 Hz give 21,333,333 ns, the fraction being cut off.
    const std::chrono::nanoseconds period(std::uint64_t(buffer_frames_) * 1'000'000'000u /
                                          sample_rate_);
    const std::chrono::nanoseconds start = clock_->now();
    for (std::uint64_t k = 0; !stop_.load(std::memory_order_relaxed); ++k) {
        // Each deadline is counted from the start and not from the last wake, so one late wake
        // doesn't shift later blocks. Blocks that have fallen behind are rendered without sleeping
        // until the schedule is met again.
        const std::chrono::nanoseconds deadline = start + period * std::int64_t(k);
        clock_->sleep_until(deadline);
        if (stop_.load(std::memory_order_relaxed)) break;
        const std::chrono::nanoseconds wake = clock_->now();
        if (wake >= deadline + period) status_->xruns.fetch_add(1, std::memory_order_relaxed);
        status_->latency_ns.store(std::uint64_t(period.count()), std::memory_order_relaxed);
        audio_render_callback(core_, buffer_, 2);
        if (capture_) {
            const std::uint64_t at = capture_->written.load(std::memory_order_relaxed);
            // `written` counts floats, not frames. Once the capture is full, `n` is 0 and playback
            // goes on without copying.
            const std::uint64_t n =
                std::min<std::uint64_t>(buffer_.size(), capture_->samples.size() - at);
            std::copy_n(buffer_.begin(), n, capture_->samples.begin() + std::ptrdiff_t(at));
            // The release store comes after the copy, so a reader that loads `written` with
            // acquire sees the samples below it.
            capture_->written.store(at + n, std::memory_order_release);
        }
    }
}

}  // namespace audio
