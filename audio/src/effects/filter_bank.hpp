#pragma once
// The processor of the five filter kinds (remove_dc, equalizer, graphic_eq, filter,
// hum_removal): a cascade of biquad sections designed from the settings.

#include <array>
#include <variant>

#include "audio/effects/audio_processor.hpp"
#include "biquad.hpp"

namespace audio {

class FilterBank final : public AudioProcessor {
  public:
    using Design = std::variant<document::RemoveDc, document::Equalizer, document::GraphicEq,
                                document::Filter, document::HumRemoval>;

    FilterBank(Design design, float sample_rate);

    void process(std::span<float* const> channels, std::uint64_t start, std::uint64_t end) override;
    void reset() override;
    bool set_param(std::uint64_t id, float value) override;

    // The sections designed and in use, in processing order.
    std::span<const Biquad> sections() const { return {sections_.data(), active_}; }
    // The room the kind's design has: 1, 7, 10, 2 or 20.
    std::size_t capacity() const { return capacity_; }

  private:
    void design();

    Design design_;
    std::array<Biquad, 20> sections_{};
    std::size_t capacity_;
    std::size_t active_ = 0;
};

}  // namespace audio
