#pragma once
// Time-stretch and pitch-shift of interleaved 32-bit float sound: a streaming transposer with
// a fixed latency, readied for each reset off the render thread, and a one-shot stretch of a
// whole sound to an exact length. Runs on Rubber Band without threads of the library's own;
// nothing above this interface knows the library.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace audio {

// The factor a transposition by `semitones` multiplies frequencies by.
double pitch_scale(float semitones);

// The least time ratio times pitch scale the stretcher makes: below it the library reads past
// its analysis buffers.
inline constexpr double kFinestShrink = 1.0 / 8;

class Stretcher {
  public:
    // The largest frame count one `process` call takes.
    static constexpr std::size_t kMaxBlock = 1024;
    // The shortest input `exact` works on.
    static constexpr std::size_t kMinExactFrames = 1024;

    // The default set-up for a channel count (at least 1) and rate.
    static std::unique_ptr<Stretcher> create(std::size_t channels, float sample_rate);
    virtual ~Stretcher() = default;

    // Later output is transposed by that many semitones; lengths are unaffected. The tonality
    // limit is accepted for the interface and not used.
    virtual void set_transpose_semitones(float semitones, float tonality_limit) = 0;
    // Readies streaming at the transposition set, on the calling thread, which is not the
    // render thread; before it `process` writes silence.
    virtual void prepare() = 0;
    // Streaming: consumes `frames` (at most kMaxBlock) and writes exactly as many, lagging the
    // input by input_latency() + output_latency(). Allocates nothing.
    virtual void process(const float* input, std::size_t frames, float* output) = 0;
    // One shot: the whole input becomes exactly `output_frames`, aligned at both ends, at the
    // transposition set. False for input shorter than kMinExactFrames.
    virtual bool exact(const float* input, std::size_t input_frames, float* output,
                       std::size_t output_frames) = 0;
    // Forgets all history, as if newly made, by taking a state readied beforehand on a thread
    // of its own; when that is not ready yet (a second reset soon after one that was fed), the
    // output is silent until it is. Allocates nothing and readies nothing itself.
    virtual void reset() = 0;
    // Whether a reset now takes a readied state.
    virtual bool standby_ready() const = 0;
    // How many times streaming was readied on the calling thread.
    static std::uint64_t primings_on_this_thread();
    // The streaming lag's two parts; 0 before `prepare`.
    virtual std::size_t input_latency() const = 0;
    virtual std::size_t output_latency() const = 0;
};

}  // namespace audio
