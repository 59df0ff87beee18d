#pragma once
// A sound's time stretched by a fixed ratio at its own pitch or moved by a fixed pitch scale
// (that of `Stretcher::set_transpose_semitones`), rendered going forward from any
// output frame: the streaming counterpart of `Stretcher::exact`, lined up with it at the start
// and following it within the engine's small differences. A render that does not continue the
// last one starts the stretch again there from a pre-roll of the input before it. Runs on
// Rubber Band without threads of the library's own; allocates, so it is for a job's or a
// feeder's thread, never the render thread; one thread at a time.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace audio {

class StretchStream {
  public:
    // The most input frames one read asks for.
    static constexpr std::size_t kMaxRead = 1024;

    // The library's stretcher made for one ratio and pitch scale as a stream starts it, ahead
    // of the stream (making one takes about 1.5 ms): as a new one until a stream starts on it.
    // Any thread.
    class Engine;
    struct EngineDelete {
        void operator()(Engine* engine) const;
    };
    using MadeEngine = std::unique_ptr<Engine, EngineDelete>;
    static MadeEngine make_engine(std::size_t channels, float sample_rate, double ratio,
                                  double pitch_scale = 1);

    // The ratio of a stream of `input_frames` played in `output_frames`: output over input.
    static double ratio(std::uint64_t input_frames, std::uint64_t output_frames);

    // Fills input frames [first, first + count) of each channel (count at most kMaxRead); only
    // frames below the input's length are asked for.
    using Input = std::function<void(std::uint64_t first, std::span<float* const> channels,
                                     std::size_t count)>;

    // `input_frames` of `channels` (at least 1) at `sample_rate`, read through `input`, played
    // in `output_frames` (both at least 1), its frequencies times `pitch_scale`. The first
    // start takes `engine` when it was made for these channels, rate, ratio and pitch scale,
    // else makes its own; the sound is the same.
    static std::unique_ptr<StretchStream> create(std::size_t channels, float sample_rate,
                                                 std::uint64_t input_frames,
                                                 std::uint64_t output_frames, Input input,
                                                 MadeEngine engine = nullptr,
                                                 double pitch_scale = 1);
    virtual ~StretchStream() = default;

    // Writes output frames [first, first + count) into each channel's `count` floats; frames
    // from `output_frames` on are silent, and past the input's end the stretch hears silence.
    virtual void render(std::uint64_t first, std::span<float* const> channels,
                        std::size_t count) = 0;
};

}  // namespace audio
