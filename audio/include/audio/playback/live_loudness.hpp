#pragma once
// The short-term loudness (the last 3 s, EBU R128) of what the engine played, read from its
// output tap ring on the main thread.

#include <memory>
#include <optional>
#include <vector>

#include "audio/engine/spsc_ring.hpp"

namespace audio {

class LiveLoudness {
  public:
    explicit LiveLoudness(std::uint32_t sample_rate);
    ~LiveLoudness();
    LiveLoudness(LiveLoudness&&) noexcept;
    LiveLoudness& operator=(LiveLoudness&&) noexcept;

    // Takes every whole stereo frame the tap holds (both pieces of a wrapped stretch, in order).
    void drain(SpscRing<float>& tap);
    // LUFS over the last 3 s, the window starting silent; none while it is silent or without a
    // meter.
    std::optional<double> short_term() const;

  private:
    struct Meter;
    std::unique_ptr<Meter> meter_;
    std::vector<float> samples_;
};

}  // namespace audio
