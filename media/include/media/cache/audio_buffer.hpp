#pragma once
// Decoded sound as the caches keep it: one vector of samples per channel, all of one length;
// and the two ways the cache gets it, the audio engine's whole-file decoder and the platform's
// sound reader.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "base/media_error.hpp"

namespace media {

// Every channel holds the same number of samples, and the rate is never 0 when the buffer comes
// from `create` (an aggregate built directly is trusted to keep both rules).
struct AudioBuffer {
    std::vector<std::vector<float>> channels;
    std::uint32_t sample_rate = 0;

    // Takes the channels over. Invalid "sample rate 0", then Invalid "channels differ in length";
    // no channels at a non-zero rate make an empty buffer.
    static std::expected<AudioBuffer, base::AudioError> create(
        std::vector<std::vector<float>> channels, std::uint32_t sample_rate);

    // The length of the first channel; 0 without channels.
    std::uint64_t frames() const { return channels.empty() ? 0 : channels.front().size(); }
    // What a cache charges for it: 4 bytes for every sample each channel has room for.
    std::uint64_t cost() const {
        std::uint64_t samples = 0;
        for (const std::vector<float>& channel : channels) samples += channel.capacity();
        return samples * 4;
    }
};

using SharedAudio = std::shared_ptr<const AudioBuffer>;

// One vector per channel from interleaved samples, finished through `create`. Invalid
// "interleaved length is not a multiple of the channel count" otherwise (and for no channels).
std::expected<AudioBuffer, base::AudioError> deinterleave_samples(std::span<const float> samples,
                                                                  std::uint64_t channels,
                                                                  std::uint32_t sample_rate);

// A whole file's sound by the audio engine's decoder with its default limits; the media cache
// tries it first and reads the file with the platform's sound reader when it fails.
class SoundDecoder {
  public:
    virtual ~SoundDecoder() = default;
    virtual std::expected<AudioBuffer, base::AudioError> decode(
        const std::filesystem::path& path) const = 0;
};

// The whole sound of the file's first sound track through the platform reader, at its own rate.
// Damaged "the audio changes format midway" when a chunk's rate or channel count differs from
// the first one's, Limit "the sound is longer than allowed" past 1400000000 samples, Unsupported
// "the file has no sound" when the stream ends without samples; the reader's errors unchanged.
std::expected<AudioBuffer, base::MediaError> read_platform_sound(const std::filesystem::path& path);

}  // namespace media
