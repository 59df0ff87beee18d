#include "audio/decode/clip_loudness.hpp"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace audio {
namespace {

struct MeterFree {
    void operator()(ebur128_state* s) const { ebur128_destroy(&s); }
};
using Meter = std::unique_ptr<ebur128_state, MeterFree>;

constexpr int every_measure = EBUR128_MODE_M | EBUR128_MODE_S | EBUR128_MODE_I | EBUR128_MODE_LRA |
                              EBUR128_MODE_SAMPLE_PEAK | EBUR128_MODE_TRUE_PEAK |
                              EBUR128_MODE_HISTOGRAM;

std::uint64_t frame_at(base::Time t, std::uint32_t rate) {
    return std::uint64_t(std::max<std::int64_t>(0, base::time_to_frames(rate, 1, t, false)));
}

// Frames first ... end of every channel through the meter in blocks of a tenth of a second,
// each interleaved into `scratch`.
bool feed(ebur128_state* meter, const media::AudioBuffer& sound, std::uint64_t first,
          std::uint64_t end, std::vector<float>& scratch) {
    const std::size_t channels = sound.channels.size();
    const std::uint64_t block = std::max<std::uint32_t>(sound.sample_rate, 10) / 10;
    scratch.resize(std::size_t(block) * channels);
    for (std::uint64_t at = first; at < end; at += block) {
        const std::uint64_t frames = std::min(block, end - at);
        for (std::size_t c = 0; c < channels; ++c) {
            const float* from = sound.channels[c].data() + at;
            for (std::uint64_t f = 0; f < frames; ++f) scratch[f * channels + c] = from[f];
        }
        if (ebur128_add_frames_float(meter, scratch.data(), std::size_t(frames)) != EBUR128_SUCCESS)
            return false;
    }
    return true;
}

std::optional<LoudnessResult> measure(const LoudnessItem& item, const media::AudioBuffer& sound,
                                      std::vector<float>& scratch) {
    const std::uint32_t rate = sound.sample_rate;
    const std::uint64_t first = frame_at(item.source_in, rate);
    const std::uint64_t end = std::min(frame_at(item.source_in + item.span, rate), sound.frames());
    if (sound.channels.empty() || first >= end) return std::nullopt;
    const Meter meter(ebur128_init(unsigned(sound.channels.size()), rate, every_measure));
    if (!meter || !feed(meter.get(), sound, first, end, scratch)) return std::nullopt;

    double peak = 0;
    for (unsigned c = 0; c < sound.channels.size(); ++c) {
        double sample = 0;
        double true_peak = 0;
        if (ebur128_sample_peak(meter.get(), c, &sample) != EBUR128_SUCCESS ||
            ebur128_true_peak(meter.get(), c, &true_peak) != EBUR128_SUCCESS)
            return std::nullopt;
        peak = std::max({peak, sample, true_peak});
    }
    const float peak_db = peak <= 1e-8 ? -160.0f : 20.0f * std::log10(float(peak));
    double loudness = 0;
    if (ebur128_loudness_global(meter.get(), &loudness) != EBUR128_SUCCESS) return std::nullopt;
    const bool has_loudness = std::isfinite(loudness);
    return LoudnessResult{item.clip, double(peak_db) + item.gain_db, has_loudness,
                          loudness + item.gain_db};
}

}  // namespace

std::vector<LoudnessResult> measure_clip_loudness(std::span<const LoudnessItem> items,
                                                  media::MediaCache& cache) {
    std::vector<LoudnessResult> results;
    std::vector<float> scratch;
    for (const LoudnessItem& item : items) {
        const auto sound = cache.audio(item.media);
        if (!sound || !*sound) continue;
        if (auto result = measure(item, **sound, scratch)) results.push_back(*result);
    }
    return results;
}

}  // namespace audio
