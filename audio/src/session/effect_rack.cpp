/*
 * Turns a session's effects into a rack of processors with their automation moved to the graph's
 * frame rate, and adds up the latency the rack causes.
 */
#include "audio/session/effect_rack.hpp"

namespace audio {

std::vector<RackSlot> build_effect_rack(std::span<const SessionEffect> effects,
                                        std::uint32_t sample_rate, std::uint64_t channels,
                                        FrameRates rates) {
    std::vector<RackSlot> rack;
    rack.reserve(effects.size());
    for (const SessionEffect& effect : effects) {
        // A disabled effect still gets its slot and processor, so rack positions match those of
        // the session's effects.
        RackSlot slot{.lanes = {},
                      .processor = make_processor(effect.settings, sample_rate, channels),
                      .enabled = effect.enabled};
        slot.lanes.reserve(effect.automation.size());
        for (const auto& [param, points] : effect.automation)
            slot.lanes.push_back({param, convert_lane(points, rates)});
        rack.push_back(std::move(slot));
    }
    return rack;
}

std::uint64_t rack_latency(std::span<const RackSlot> rack) {
    std::uint64_t total = 0;
    // Only enabled slots count: latencies of 64, 128 (disabled) and 32 give 96.
    for (const RackSlot& slot : rack)
        if (slot.enabled) total += slot.processor->latency();
    return total;
}

}  // namespace audio
