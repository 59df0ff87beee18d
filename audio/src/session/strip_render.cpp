/*
 * Applies effects, strip gain and pan, and bus sends to one block of n frames. run_effect_rack
 * hands the buffers to each enabled processor in rack order, apply_channel_strip overwrites the
 * graph's strip buffers, and apply_send adds onto a bus. Strips and sends share graph.gain_values
 * as scratch, so its contents last only for one call. Nothing here checks n against the scratch or
 * the sample buffers, so both must hold at least n frames.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "audio/session/mix_render.hpp"

namespace audio {

namespace {

// Frames between parameter updates in a slot with lanes. A block of 100 is processed from 0, 32,
// 64 and 96, the last piece being 4 frames long.
constexpr std::uint64_t automation_step = 32;

// At -144 dB and below the gain is exactly 0 instead of a tiny remainder; 0 dB gives 1 and -20 dB
// gives 0.1.
float db_gain(float db) {
    return db <= -144.0f ? 0.0f : std::pow(10.0f, db / 20.0f);
}

}  // namespace

// The pan is clamped and mapped to u from 0 to 1. At the centre u is 0.5, and each side gets about
// 0.707 under ConstantPower, 0.595 under Compromise, 0.5 under Linear and 1 under Balance.
PanGains pan_gains(std::uint8_t law, float pan) {
    const float p = std::clamp(pan, -1.0f, 1.0f);
    const double u = (double(p) + 1) / 2;
    const double quarter = u * std::numbers::pi / 2;
    switch (static_cast<PanLaw>(law)) {
        case PanLaw::ConstantPower:
            return {float(std::cos(quarter)), float(std::sin(quarter))};
        case PanLaw::Compromise:
            return {float(std::sqrt(std::cos(quarter) * (1 - u))),
                    float(std::sqrt(u * std::sin(quarter)))};
        case PanLaw::Linear:
            return {float(1 - u), float(u)};
        case PanLaw::Balance:
            break;
    }
    // Also reached by law values that match no case. Only the side panned away from is lowered: a
    // pan of 0.25 gives 0.75 left and 1 right.
    return {std::min(1.0f - p, 1.0f), std::min(p + 1.0f, 1.0f)};
}

void run_effect_rack(std::span<RackSlot> rack, std::span<std::vector<float>> buffers,
                     std::uint64_t position, std::uint64_t n) {
    float* channels[8] = {};
    // Channels past the eighth are left out of the view and so stay unprocessed.
    const std::size_t count = std::min<std::size_t>(buffers.size(), 8);
    for (std::size_t c = 0; c < count; ++c) channels[c] = buffers[c].data();
    const std::span<float* const> view(channels, count);
    for (RackSlot& slot : rack) {
        if (!slot.enabled || !slot.processor) continue;
        if (slot.lanes.empty()) {
            slot.processor->process(view, 0, n);
            continue;
        }
        for (std::uint64_t e = 0; e < n; e += automation_step) {
            for (const ParamLane& lane : slot.lanes) {
                float value = 0;
                // Sampled at the first frame of the piece and held to its end. A lane that gives
                // no value leaves the parameter as it was.
                if (sample_automation(lane.points, position + e, std::span(&value, 1)))
                    slot.processor->set_param(lane.param, value);
            }
            slot.processor->process(view, e, std::min(e + automation_step, n));
        }
    }
}

void apply_channel_strip(MixGraph& graph, ChannelStrip& strip,
                         std::span<const std::vector<float>> source, bool silenced,
                         std::uint64_t position, std::uint64_t n) {
    const std::span<float> gains(graph.gain_values.data(), n);
    const std::span<float> pans(graph.pan_values.data(), n);
    const bool volume_lane = sample_automation(strip.volume_lane, position, gains);
    const bool pan_lane = sample_automation(strip.pan_lane, position, pans);
    const bool stereo = source.size() >= 2;
    // A stereo source is balanced whatever the strip's pan_law says; that law applies only to a
    // source with one channel, which feeds both sides.
    const std::uint8_t law = stereo ? std::uint8_t(PanLaw::Balance) : strip.pan_law;
    const float static_gain = db_gain(strip.volume_db);
    const PanGains static_pan = pan_gains(law, strip.pan);
    const float m0 = strip.mute_gain;
    const float m1 = silenced ? 0.0f : 1.0f;
    const float* left_in = source.empty() ? nullptr : source[0].data();
    const float* right_in = stereo ? source[1].data() : left_in;
    float* left = graph.strip_buffers[0].data();
    float* right = graph.strip_buffers[1].data();
    for (std::uint64_t i = 0; i < n; ++i) {
        const float gain = volume_lane ? db_gain(gains[i]) : static_gain;
        const PanGains pan = pan_lane ? pan_gains(law, pans[i]) : static_pan;
        // Ramps from the gain the last block ended on, so that muting does not click. With n at 4,
        // going from 1 to 0 gives 0.75, 0.5, 0.25 and 0.
        const float mute = m0 + (m1 - m0) * float(i + 1) / float(n);
        const float h = gain * mute;
        left[i] = left_in ? pan.left * left_in[i] * h : 0.0f;
        right[i] = right_in ? pan.right * right_in[i] * h : 0.0f;
    }
    // The next block's ramp starts here, so a strip should be applied once per block.
    strip.mute_gain = m1;
}

// Adds to what the bus already holds, so several sends can share it. An unknown bus or an empty
// source adds nothing, and factor scales the level on top of the lane or constant.
void apply_send(MixGraph& graph, const GraphSend& send, std::span<const std::vector<float>> source,
                float factor, std::uint64_t position, std::uint64_t n) {
    if (send.bus >= graph.buses.size() || source.empty()) return;
    std::vector<std::vector<float>>& target = graph.buses[send.bus].buffers;
    if (target.size() < 2) return;  // the bus being rendered
    const std::span<float> levels(graph.gain_values.data(), n);
    const bool lane = sample_automation(send.level_lane, position, levels);
    const float constant = db_gain(send.level_db);
    const float* left_in = source[0].data();
    const float* right_in = source.size() >= 2 ? source[1].data() : left_in;
    float* left = target[0].data();
    float* right = target[1].data();
    for (std::uint64_t i = 0; i < n; ++i) {
        const float gain = (lane ? db_gain(levels[i]) : constant) * factor;
        left[i] += left_in[i] * gain;
        right[i] += right_in[i] * gain;
    }
}

}  // namespace audio
