/*
 * Builds the processor that matches an effect's settings, choosing by the type the variant holds.
 * The five filter kinds share FilterBank, and chorus and flanger share ModDelayProcessor; the
 * other kinds have a class each. There is no catch-all case, so a new alternative in the variant
 * needs its own line here before this compiles.
 */
#include <algorithm>

#include "audio/effects/audio_processor.hpp"
#include "base/overload.hpp"
#include "dynamics.hpp"
#include "filter_bank.hpp"
#include "pitch_shift.hpp"
#include "simple_processors.hpp"
#include "time_processors.hpp"

namespace audio {

std::unique_ptr<AudioProcessor> make_processor(const document::AudioEffect& effect,
                                               std::uint32_t sample_rate, std::uint64_t channels) {
    using namespace document;
    // A rate of 0 becomes 1, so no processor is built with a zero sample rate.
    const float sr = static_cast<float>(sample_rate == 0 ? 1 : sample_rate);
    // A count of 0 becomes 1 and 12 becomes 8. Only echo, chorus, flanger and pitch shift receive
    // it; the others are built without a channel count.
    const std::size_t c = static_cast<std::size_t>(std::clamp<std::uint64_t>(channels, 1, 8));
    using P = std::unique_ptr<AudioProcessor>;
    // std::visit needs one return type from all cases, so each lambda names the base pointer P
    // instead of returning its own unique_ptr type.
    return std::visit(
        base::Overload{
            [&](const Gain& s) -> P { return std::make_unique<GainProcessor>(s); },
            [&](const Invert& s) -> P { return std::make_unique<InvertProcessor>(s); },
            [&](const RemoveDc& s) -> P { return std::make_unique<FilterBank>(s, sr); },
            [&](const Equalizer& s) -> P { return std::make_unique<FilterBank>(s, sr); },
            [&](const GraphicEq& s) -> P { return std::make_unique<FilterBank>(s, sr); },
            [&](const Filter& s) -> P { return std::make_unique<FilterBank>(s, sr); },
            [&](const HumRemoval& s) -> P { return std::make_unique<FilterBank>(s, sr); },
            [&](const Compressor& s) -> P { return std::make_unique<CompressorProcessor>(s, sr); },
            [&](const Limiter& s) -> P { return std::make_unique<LimiterProcessor>(s, sr); },
            [&](const Gate& s) -> P { return std::make_unique<GateProcessor>(s, sr); },
            [&](const DeEsser& s) -> P { return std::make_unique<DeEsserProcessor>(s, sr); },
            [&](const Leveler& s) -> P { return std::make_unique<LevelerProcessor>(s, sr); },
            [&](const Reverb& s) -> P { return std::make_unique<ReverbProcessor>(s, sr); },
            [&](const Echo& s) -> P { return std::make_unique<EchoProcessor>(s, sr, c); },
            [&](const Chorus& s) -> P { return std::make_unique<ModDelayProcessor>(s, sr, c); },
            [&](const Flanger& s) -> P { return std::make_unique<ModDelayProcessor>(s, sr, c); },
            [&](const Phaser& s) -> P { return std::make_unique<PhaserProcessor>(s, sr); },
            [&](const Distortion& s) -> P { return std::make_unique<DistortionProcessor>(s, sr); },
            [&](const ChannelMixer& s) -> P { return std::make_unique<ChannelMixerProcessor>(s); },
            [&](const PitchShift& s) -> P {
                // The count matters here: this processor does nothing when process is later handed
                // fewer channels than it was built with.
                return std::make_unique<PitchShiftProcessor>(s, sr, c);
            },
        },
        effect);
}

}  // namespace audio
