#include "audio/decode/waveform_peaks.hpp"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <limits>

namespace audio {
namespace {

std::vector<media::Peak> channel_peaks(const std::vector<float>& samples) {
    std::vector<media::Peak> peaks;
    peaks.reserve((samples.size() + waveform_peak_samples - 1) / waveform_peak_samples);
    for (std::size_t at = 0; at < samples.size(); at += waveform_peak_samples) {
        float low = std::numeric_limits<float>::max();
        float high = -std::numeric_limits<float>::max();
        const std::size_t end = std::min(samples.size(), at + waveform_peak_samples);
        for (std::size_t i = at; i < end; ++i) {
            const float v = samples[i];  // NaN passes neither comparison
            if (v < low) low = v;
            if (v > high) high = v;
        }
        peaks.push_back({media::peak_value(low), media::peak_value(high)});
    }
    return peaks;
}

}  // namespace

std::vector<std::vector<media::Peak>> compute_waveform_peaks(
    std::span<const std::vector<float>> channels) {
    std::vector<std::vector<media::Peak>> peaks(channels.size());
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, channels.size()),
                      [&](const tbb::blocked_range<std::size_t>& range) {
                          for (std::size_t c = range.begin(); c != range.end(); ++c)
                              peaks[c] = channel_peaks(channels[c]);
                      });
    return peaks;
}

}  // namespace audio
