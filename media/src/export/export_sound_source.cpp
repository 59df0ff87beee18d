/*
 * Fills an interleaved buffer from planar channels, starting at a given frame, and converts
 * between channel counts on the way. Each source channel is added into the output in turn, by a
 * rule chosen from the two counts. The return value is the number of frames written, with 0
 * marking the end of the sound.
 */
#include "media/export_sound_source.hpp"

#include <algorithm>

namespace media {
namespace {

// Sqrt(2) - 1 and 1 - 1/sqrt(2): the fold-down weights of the front and of the centre and
// surrounds, each side summing to 1.
constexpr float front_weight = 0.41421354f;
constexpr float back_weight = 0.2928932f;

// Output weights (left, right) of the six source channels; the LFE is not read.
constexpr float fold_down[6][2] = {
    {front_weight, 0.0f}, {0.0f, front_weight}, {back_weight, back_weight},
    {0.0f, 0.0f},         {back_weight, 0.0f},  {0.0f, back_weight},
};

}  // namespace

std::expected<std::size_t, base::MediaError> ExportSoundSource::fill(std::uint64_t first_frame,
                                                                     std::span<float> out) {
    const std::size_t sources = sound_.channels.size();
    const std::size_t outputs = outputs_;
    if (sources == 0 || outputs == 0)
        return std::unexpected(base::MediaError::invalid("the sound has no channels"));
    // The shortest channel sets the length, so that no channel is read past its end.
    std::size_t available = sound_.channels.front().size();
    for (const auto& channel : sound_.channels) available = std::min(available, channel.size());
    if (first_frame >= available) return 0;
    // Only whole frames are written: room for 1025 floats in stereo gives 512 frames, and the last
    // float is left untouched.
    const std::size_t frames =
        std::min<std::uint64_t>(out.size() / outputs, available - first_frame);
    // The loops below add to the output, so old contents would otherwise be mixed in.
    std::fill_n(out.begin(), frames * outputs, 0.0f);

    for (std::size_t s = 0; s < sources; ++s) {
        const float* in = sound_.channels[s].data() + first_frame;
        if (sources == 1) {
            for (std::size_t f = 0; f < frames; ++f)
                for (std::size_t c = 0; c < outputs; ++c) out[f * outputs + c] += in[f];
        } else if (outputs == 1) {
            // Equal weights summing to 1 keep the mono mix within the range of its sources.
            const float weight = 1.0f / static_cast<float>(sources);
            for (std::size_t f = 0; f < frames; ++f) out[f] += in[f] * weight;
        } else if (sources == 6 && outputs == 2) {
            if (s == 3) continue;
            const auto [left, right] = fold_down[s];
            for (std::size_t f = 0; f < frames; ++f) {
                out[f * 2] += left * in[f];
                out[f * 2 + 1] += right * in[f];
            }
        } else if (s < outputs) {
            // Channels map by index: two sources into six outputs leave the last four silent, and
            // sources beyond the outputs are dropped.
            for (std::size_t f = 0; f < frames; ++f) out[f * outputs + s] += in[f];
        }
    }
    return frames;
}

}  // namespace media
