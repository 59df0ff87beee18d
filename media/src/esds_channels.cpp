#include "esds_channels.hpp"

#include "box_cursor.hpp"

namespace media {
namespace {

constexpr std::uint8_t es_descriptor = 3;
constexpr std::uint8_t decoder_config = 4;
constexpr std::uint8_t decoder_specific_info = 5;

// A descriptor's header: its tag, and its length in up to four bytes of seven bits.
std::optional<std::span<const std::uint8_t>> descriptor(PayloadCursor& c, std::uint8_t tag) {
    const auto found = c.u8();
    if (!found || *found != tag) return std::nullopt;
    std::size_t length = 0;
    for (int i = 0; i < 4; ++i) {
        const auto b = c.u8();
        if (!b) return std::nullopt;
        length = (length << 7) | (*b & 0x7f);
        if ((*b & 0x80) == 0) break;
    }
    const auto body = c.bytes(std::min(length, c.left()));
    if (!body) return std::nullopt;
    return *body;
}

// Bits from the most significant on; reading past the end gives none.
class BitReader {
  public:
    explicit BitReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::optional<std::uint32_t> take(int bits) {
        std::uint32_t v = 0;
        for (int i = 0; i < bits; ++i, ++pos_) {
            if (pos_ / 8 >= bytes_.size()) return std::nullopt;
            v = (v << 1) | ((bytes_[pos_ / 8] >> (7 - pos_ % 8)) & 1);
        }
        return v;
    }

  private:
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

// The channels of an AudioSpecificConfig's channel configuration (ISO/IEC 14496-3 1.6.3.5).
std::optional<std::uint32_t> configured_channels(std::uint32_t configuration) {
    if (configuration >= 1 && configuration <= 6) return configuration;
    if (configuration == 7 || configuration == 12 || configuration == 14) return 8;
    if (configuration == 11) return 7;
    if (configuration == 13) return 24;
    return std::nullopt;  // 0: a program config element says; the others are reserved
}

std::optional<std::uint32_t> audio_specific_config_channels(std::span<const std::uint8_t> config) {
    BitReader bits(config);
    auto object_type = bits.take(5);
    if (object_type == 31u) {
        const auto extended = bits.take(6);
        if (!extended) return std::nullopt;
        object_type = 32 + *extended;
    }
    const auto frequency = bits.take(4);
    if (!object_type || !frequency || (*frequency == 15 && !bits.take(24))) return std::nullopt;
    const auto configuration = bits.take(4);
    if (!configuration) return std::nullopt;
    // parametric stereo makes two channels of one
    if (*object_type == 29 && *configuration == 1) return 2;
    return configured_channels(*configuration);
}

}  // namespace

std::optional<std::uint32_t> esds_channels(std::span<const std::uint8_t> payload) {
    PayloadCursor box(payload);
    if (!box.skip(4)) return std::nullopt;
    const auto es = descriptor(box, es_descriptor);
    if (!es) return std::nullopt;
    PayloadCursor c(*es);
    if (!c.skip(2)) return std::nullopt;  // the stream's id
    const auto flags = c.u8();
    if (!flags) return std::nullopt;
    if ((*flags & 0x80) != 0 && !c.skip(2)) return std::nullopt;  // depends on a stream
    if ((*flags & 0x40) != 0) {                                   // a URL
        const auto length = c.u8();
        if (!length || !c.skip(*length)) return std::nullopt;
    }
    if ((*flags & 0x20) != 0 && !c.skip(2)) return std::nullopt;  // an OCR stream
    const auto config = descriptor(c, decoder_config);
    if (!config) return std::nullopt;
    PayloadCursor d(*config);
    const auto object = d.u8();
    // MPEG-4 audio, and the three profiles of MPEG-2 AAC, carry an AudioSpecificConfig
    if (!object || (*object != 0x40 && (*object < 0x66 || *object > 0x68)) || !d.skip(12))
        return std::nullopt;
    const auto specific = descriptor(d, decoder_specific_info);
    if (!specific) return std::nullopt;
    return audio_specific_config_channels(*specific);
}

}  // namespace media
