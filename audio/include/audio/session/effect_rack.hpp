#pragma once
// The effect rack of one strip of a graph: each effect's processor, made for the graph's rate
// and the strip's channels, with its automation in graph frames.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "audio/automation.hpp"
#include "audio/effects/audio_processor.hpp"
#include "audio/session/audio_session.hpp"
#include "audio/session/frame_rates.hpp"

namespace audio {

// One setting of a slot moved over time.
struct ParamLane {
    std::uint64_t param = 0;
    std::vector<AutomationPoint> points;  // in graph frames
};

struct RackSlot {
    std::vector<ParamLane> lanes;  // ascending parameter id
    std::unique_ptr<AudioProcessor> processor;
    bool enabled = true;
};

// One slot per effect in the same order; the settings are checked already, so this fails only
// by running out of memory.
std::vector<RackSlot> build_effect_rack(std::span<const SessionEffect> effects,
                                        std::uint32_t sample_rate, std::uint64_t channels,
                                        FrameRates rates);

// The frames the enabled slots delay their input by, together.
std::uint64_t rack_latency(std::span<const RackSlot> rack);

}  // namespace audio
