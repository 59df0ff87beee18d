#pragma once
// Our own output without a sound card: a named thread that wakes at absolute monotonic
// deadlines one buffer apart and renders the engine into a stereo float buffer nobody hears.
// The play instant of each buffer is its wake plus one buffer; a wake a whole buffer late
// counts as an xrun. Tests drive it by their own clock and may capture what it played.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "audio/engine/audio_engine.hpp"
#include "audio/output/output_stream.hpp"

namespace audio {

// Shared between the output's threads and its owner.
struct OutputStatus {
    std::atomic<std::uint64_t> latency_ns{0};
    std::atomic<std::uint64_t> xruns{0};
    std::atomic<bool> lost{false};
};

// The time the null output keeps, in nanoseconds of a monotonic clock.
class OutputClock {
  public:
    virtual ~OutputClock() = default;
    virtual std::chrono::nanoseconds now() = 0;
    virtual void sleep_until(std::chrono::nanoseconds deadline) = 0;
    // Ends a sleep early when the output stops; a clock whose sleeps are short may ignore it.
    virtual void interrupt() {}
};

// CLOCK_MONOTONIC with absolute sleeps.
std::shared_ptr<OutputClock> monotonic_output_clock();

// Room for what the output played, filled up to its capacity and never grown.
struct OutputCapture {
    explicit OutputCapture(std::uint64_t samples) : samples(samples, 0.0f) {}
    std::vector<float> samples;             // interleaved stereo
    std::atomic<std::uint64_t> written{0};  // samples filled so far
};

class NullOutput final : public OutputStream {
  public:
    // Starts the thread; it owns the core until the output is dropped, which stops and joins it.
    NullOutput(EngineCore core, std::shared_ptr<OutputStatus> status, std::uint32_t sample_rate,
               std::uint32_t buffer_frames, std::shared_ptr<OutputClock> clock,
               std::shared_ptr<OutputCapture> capture = nullptr);
    ~NullOutput() override;
    NullOutput(const NullOutput&) = delete;
    NullOutput& operator=(const NullOutput&) = delete;

    std::uint32_t sample_rate() const { return sample_rate_; }
    std::uint32_t buffer_frames() const { return buffer_frames_; }

  private:
    void run();

    EngineCore core_;
    std::shared_ptr<OutputStatus> status_;
    std::shared_ptr<OutputClock> clock_;
    std::shared_ptr<OutputCapture> capture_;
    std::vector<float> buffer_;
    std::uint32_t sample_rate_;
    std::uint32_t buffer_frames_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace audio
