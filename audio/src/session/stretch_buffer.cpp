/*
 * Stretches a whole buffer to a wanted number of frames in one pass, with an optional pitch shift.
 * The channels are interleaved for Stretcher::exact and its output is split into channels again.
 * Buffers without channels or frames are answered before a stretcher is made.
 */
#include "audio/session/stretch_buffer.hpp"

#include <algorithm>
#include <vector>

#include "audio/effects/stretcher.hpp"

namespace audio {

std::expected<media::AudioBuffer, base::AudioError> stretch_buffer(const media::AudioBuffer& buffer,
                                                                   std::uint64_t frames,
                                                                   float semitones) {
    const std::size_t channels = buffer.channels.size();
    if (channels == 0) return media::AudioBuffer::create({}, buffer.sample_rate);
    // Input without frames gives silence of the requested length, not an error.
    if (buffer.frames() == 0)
        return media::AudioBuffer::create(
            std::vector<std::vector<float>>(channels, std::vector<float>(frames, 0.0f)),
            buffer.sample_rate);

    auto stretcher = Stretcher::create(channels, static_cast<float>(buffer.sample_rate));
    if (semitones != 0) stretcher->set_transpose_semitones(semitones, 0);
    const std::size_t in_frames = buffer.frames();
    std::vector<float> input(in_frames * channels);
    for (std::size_t j = 0; j < in_frames; ++j)
        for (std::size_t c = 0; c < channels; ++c) input[j * channels + c] = buffer.channels[c][j];
    // With frames at 0 the stretcher is still given one output frame to fill; the resize below
    // drops it, so two channels go from 2 samples to 0.
    const std::size_t out_frames = std::max<std::uint64_t>(frames, 1);
    std::vector<float> output(out_frames * channels, 0.0f);
    if (!stretcher->exact(input.data(), in_frames, output.data(), out_frames))
        return std::unexpected(base::AudioError::with_detail(base::AudioErrorKind::Invalid,
                                                             "audio too short to stretch"));
    output.resize(frames * channels);
    return media::deinterleave_samples(output, channels, buffer.sample_rate);
}

}  // namespace audio
