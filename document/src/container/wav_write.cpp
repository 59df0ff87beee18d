/*
 * Writes a block of float channels as a 16-bit PCM WAV file through the atomic file writer. The
 * entry point refuses an empty channel list, then the sample writer checks channel count, equal
 * lengths and the size limit before any byte goes out, because the header states the final sizes
 * up front. Header and samples share one buffer that is flushed as it fills. One dither generator
 * with a fixed seed runs through the interleaved samples, so equal input gives equal bytes.
 */
#include "document/container/wav_write.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "base/atomic_write.hpp"
#include "base/riff_chunk.hpp"

namespace document::container {
namespace {

using base::AudioError;
using base::AudioErrorKind;

constexpr std::size_t kBlockSize = 65536;
// The check runs after whole frames, so a buffer just under this mark still takes one more. The
// 4098 bytes left up to kBlockSize hold a frame of 2049 channels without reallocating.
constexpr std::size_t kFlushAt = 61438;
// Must not be zero, or the shift-and-xor generator would yield zero for ever.
constexpr std::uint32_t kDitherSeed = 0x9E3779B9u;
// The integer-PCM sub-format identifier 00000001-0000-0010-8000-00aa00389b71.
constexpr std::array<std::uint8_t, 16> kPcmSubFormat = {
    0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71};

// The write's own failures and those of the atomic procedure, as audio errors.
struct WavFailure {
    AudioError error;
    // Both constructors are implicit so that std::unexpected of either error type converts to the
    // one failure type.
    WavFailure(AudioError e) : error(std::move(e)) {}
    WavFailure(base::IoError e) : error(AudioError::io(std::move(e))) {}
};

class Bytes {
  public:
    // Low byte first, as RIFF numbers are stored.
    void u16(std::uint16_t v) {
        out_.push_back(std::uint8_t(v));
        out_.push_back(std::uint8_t(v >> 8));
    }
    void u32(std::uint32_t v) {
        u16(std::uint16_t(v));
        u16(std::uint16_t(v >> 16));
    }
    void tag(std::string_view four) { out_.insert(out_.end(), four.begin(), four.end()); }
    void raw(std::span<const std::uint8_t> bytes) {
        out_.insert(out_.end(), bytes.begin(), bytes.end());
    }
    std::vector<std::uint8_t>& bytes() { return out_; }

  private:
    std::vector<std::uint8_t> out_;
};

class Dither {
  public:
    // Triangular over (-1, 1) least significant bits: the difference of two uniform draws.
    float next() {
        // Naming the first draw fixes the order of the two; the operands of a single subtraction
        // could be evaluated either way round.
        const float a = draw();
        return a - draw();
    }

  private:
    float draw() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // The top 24 bits fit a float exactly, so the result stays below 1.
        return float(state_ >> 8) * 0x1p-24f;
    }
    std::uint32_t state_ = kDitherSeed;
};

std::int16_t quantise(float sample, Dither& dither) {
    // NaN and infinities become silence, since NaN would pass through the clamp and has no integer
    // value.
    const double value = std::isfinite(sample) ? double(sample) : 0.0;
    const double scaled = std::round(value * 32768.0 + double(dither.next()));
    // Full scale 1.0 becomes 32768, one more than fits, so the clamp must come before the cast.
    return std::int16_t(std::clamp(scaled, -32768.0, 32767.0));
}

AudioError invalid(std::string text) {
    return AudioError::with_detail(AudioErrorKind::Invalid, std::move(text));
}

std::vector<std::uint8_t> header(const SoundBlock& sound, std::uint16_t channels,
                                 std::uint32_t format_length, std::uint32_t data_length) {
    const std::uint16_t block = std::uint16_t(channels * 2);
    Bytes format;
    format.u16(format_length == 16 ? 1 : 0xFFFE);
    format.u16(channels);
    format.u32(sound.sample_rate);
    format.u32(sound.sample_rate * block);
    format.u16(block);
    format.u16(16);
    // The long form is the extensible one: 22 further bytes hold the valid bits, a zero speaker
    // mask and the sub-format.
    if (format_length == 40) {
        format.u16(22);
        format.u16(16);
        format.u32(0);
        format.raw(kPcmSubFormat);
    }
    Bytes h;
    h.tag("RIFF");
    // Counts everything after this field: 100 stereo frames give 4 + 24 + 8 + 400 = 436.
    h.u32(4 + (8 + format_length) + 8 + data_length);
    h.tag("WAVE");
    base::append_riff_chunk(h.bytes(), "fmt ", format.bytes());
    h.tag("data");
    h.u32(data_length);
    return std::move(h.bytes());
}

std::expected<void, WavFailure> write_samples(base::TempFile& file, const SoundBlock& sound,
                                              std::uint64_t riff_limit) {
    const std::uint64_t channel_count = sound.channels.size();
    if (channel_count > 65535) return std::unexpected(invalid("too many channels"));
    // Needs at least one channel, which write_wav_file has checked.
    const std::uint64_t frames = sound.channels.front().size();
    for (const auto& channel : sound.channels)
        if (channel.size() != frames)
            return std::unexpected(invalid("the channels differ in length"));
    const std::uint32_t format_length = channel_count <= 2 ? 16 : 40;
    // Computed in 64 bits so that the comparison sees the true size; the later cast to 32 bits
    // relies on riff_limit staying within that range.
    const std::uint64_t data_length = frames * channel_count * 2;
    if (4 + (8 + format_length) + 8 + data_length > riff_limit)
        return std::unexpected(AudioError::with_detail(
            AudioErrorKind::Limit, "WAV files cannot pass 4 GB; choose FLAC or a shorter range"));

    std::vector<std::uint8_t> block =
        header(sound, std::uint16_t(channel_count), format_length, std::uint32_t(data_length));
    block.reserve(kBlockSize);
    Dither dither;
    for (std::uint64_t frame = 0; frame < frames; ++frame) {
        for (const auto& channel : sound.channels) {
            const std::uint16_t v = std::uint16_t(quantise(channel[frame], dither));
            block.push_back(std::uint8_t(v));
            block.push_back(std::uint8_t(v >> 8));
        }
        if (block.size() >= kFlushAt) {
            if (auto written = file.write_all(block); !written)
                return std::unexpected(std::move(written).error());
            block.clear();
        }
    }
    // Sends the last partial buffer, which is the header alone when there are no frames.
    if (auto written = file.write_all(block); !written)
        return std::unexpected(std::move(written).error());
    return {};
}

}  // namespace

std::expected<void, AudioError> write_wav_file(const std::filesystem::path& target,
                                               const SoundBlock& sound, std::uint64_t riff_limit) {
    if (sound.channels.empty()) return std::unexpected(invalid("no channels to write"));
    auto written = base::write_file_atomically(
        target, [&](base::TempFile& file) { return write_samples(file, sound, riff_limit); });
    if (!written) return std::unexpected(std::move(written).error().error);
    return {};
}

}  // namespace document::container
