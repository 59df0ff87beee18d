/*
 * Builds sound buffers with one sample vector per channel, either from channels already apart or
 * from interleaved samples. Reading a file gathers the reader's chunks into one interleaved run,
 * then splits that run by channel and passes it through the same checks as a buffer made directly.
 * Chunks must agree on channel count and sample rate, because the joined run has only one format.
 */
#include "media/cache/audio_buffer.hpp"

#include "media/audio_reader.hpp"
#include "media/no_sound_error.hpp"

namespace media {
using base::MediaError;

namespace {

// Counts samples of all channels together, so stereo sound may have 700,000,000 frames.
constexpr std::uint64_t max_interleaved_samples = 1400000000;

}  // namespace

std::expected<AudioBuffer, base::AudioError> AudioBuffer::create(
    std::vector<std::vector<float>> channels, std::uint32_t sample_rate) {
    const auto invalid = [](const char* text) {
        return std::unexpected(base::AudioError::with_detail(base::AudioErrorKind::Invalid, text));
    };
    if (sample_rate == 0) return invalid("sample rate 0");
    // An empty channel list never enters the loop, so front() is not called on it and a buffer
    // without channels is accepted.
    for (const auto& channel : channels)
        if (channel.size() != channels.front().size()) return invalid("channels differ in length");
    return AudioBuffer{std::move(channels), sample_rate};
}

std::expected<AudioBuffer, base::AudioError> deinterleave_samples(std::span<const float> samples,
                                                                  std::uint64_t channels,
                                                                  std::uint32_t sample_rate) {
    // The zero test comes first because the remainder by zero is undefined. An empty input passes
    // and gives channels of length 0.
    if (channels == 0 || samples.size() % channels != 0)
        return std::unexpected(base::AudioError::with_detail(
            base::AudioErrorKind::Invalid,
            "interleaved length is not a multiple of the channel count"));
    const std::uint64_t frames = samples.size() / channels;
    std::vector<std::vector<float>> planes(channels, std::vector<float>(frames));
    // With 2 channels, 6 samples make 3 frames, and sample 5 lands in planes[1][2].
    for (std::uint64_t f = 0; f < frames; ++f)
        for (std::uint64_t c = 0; c < channels; ++c) planes[c][f] = samples[f * channels + c];
    return AudioBuffer::create(std::move(planes), sample_rate);
}

std::expected<AudioBuffer, MediaError> read_platform_sound(const std::filesystem::path& path) {
    auto reader = open_audio_reader(path, AudioReadOptions{});
    if (!reader) return std::unexpected(reader.error());
    std::vector<float> samples;
    std::optional<SoundChunk> first;  // its format, without samples
    for (;;) {
        auto chunk = (*reader)->read();
        if (!chunk) return std::unexpected(chunk.error());
        if (!*chunk) break;
        // Skipped before the format is noted, so an empty chunk neither sets the format nor
        // conflicts with it.
        if ((*chunk)->samples.empty()) continue;
        if (!first) {
            first = SoundChunk{{}, 0, (*chunk)->channels, (*chunk)->sample_rate};
        } else if ((*chunk)->channels != first->channels ||
                   (*chunk)->sample_rate != first->sample_rate) {
            return std::unexpected(MediaError::damaged("the audio changes format midway"));
        }
        // Compared by subtraction, which cannot wrap because the samples kept so far never exceed
        // the limit.
        if ((*chunk)->samples.size() > max_interleaved_samples - samples.size())
            return std::unexpected(MediaError::limit("the sound is longer than allowed"));
        samples.insert(samples.end(), (*chunk)->samples.begin(), (*chunk)->samples.end());
    }
    // Reached when the reader ended without delivering a single sample.
    if (!first) return std::unexpected(no_sound_error());
    auto buffer = deinterleave_samples(samples, first->channels, first->sample_rate);
    if (!buffer) return std::unexpected(MediaError::audio(buffer.error()));
    return std::move(*buffer);
}

}  // namespace media
