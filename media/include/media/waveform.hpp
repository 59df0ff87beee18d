#pragma once
// Waveform peaks: per channel the lowest and highest sample of each block of frames, at 256,
// 4096 and 65536 frames per peak, matched to their file by its fingerprint.

#include <array>
#include <cstdint>
#include <expected>
#include <span>
#include <vector>

#include "base/fingerprint.hpp"
#include "base/media_error.hpp"

namespace media {

// A sample as a peak value: round(clamp(v, -1, 1) x 32767), halves away from zero. NaN is the
// caller's to leave out.
std::int16_t peak_value(float sample);

// Samples -1 ... 1 as -32767 ... 32767.
struct Peak {
    std::int16_t min = 0;
    std::int16_t max = 0;

    // min in the low 16 bits, max in the high 16 bits.
    std::uint32_t packed() const {
        return std::uint32_t(std::uint16_t(min)) | (std::uint32_t(std::uint16_t(max)) << 16);
    }
    static Peak unpack(std::uint32_t bits) {
        return {std::int16_t(std::uint16_t(bits)), std::int16_t(std::uint16_t(bits >> 16))};
    }
    friend bool operator==(const Peak&, const Peak&) = default;
};

struct PeakLevel {
    std::vector<std::vector<Peak>> channels;
    std::uint64_t frames_per_peak = 0;
};

struct Waveform {
    std::array<PeakLevel, 3> levels;  // 256, 4096 and 65536 frames per peak
    std::uint64_t frames = 0;
    base::Fingerprint fingerprint;
    std::uint32_t sample_rate = 0;

    // The rate of the frames the peaks count.
    std::uint32_t base_rate() const { return sample_rate; }
    std::uint64_t step(std::size_t level) const { return levels[level].frames_per_peak; }
};

// The waveform whose finest level is `finest` (one list of 256-frame peaks per channel); the two
// coarser levels are reduced from it, 16 peaks into one.
Waveform waveform_from_peaks(std::vector<std::vector<Peak>> finest, std::uint64_t frames,
                             const base::Fingerprint& fingerprint, std::uint32_t sample_rate);

class WaveformBuilder {
  public:
    // 768000 frames a second for 48 hours.
    static constexpr std::uint64_t max_frames = 132710400000;
    static constexpr std::uint64_t block_frames = 256;

    WaveformBuilder(std::uint64_t channels, std::uint32_t sample_rate);

    // Interleaved samples, whole frames of them; non-finite samples count as 0. Damaged "the
    // audio changes format midway" for another channel count or rate, Limit "the sound is
    // longer than allowed" past max_frames. After a failure the builder is to be dropped.
    std::expected<void, base::MediaError> add(std::span<const float> samples,
                                              std::uint64_t channels, std::uint32_t sample_rate);

    // Closes the current block into one peak per channel.
    void flush_block();

    // The last, shorter block becomes a peak too; then the two coarser levels are reduced from
    // the finest, 16 peaks into one.
    Waveform finish(const base::Fingerprint& fingerprint) &&;

  private:
    struct Range {
        float min;
        float max;
    };
    static constexpr Range reset{3.402823466e38f, -3.402823466e38f};

    std::vector<std::vector<Peak>> peaks_;
    std::vector<Range> acc_;
    std::uint64_t channels_;
    std::uint64_t frames_ = 0;
    std::uint64_t pending_ = 0;
    std::uint32_t sample_rate_;
};

}  // namespace media
