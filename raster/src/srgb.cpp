#include "raster/srgb.hpp"

#include <bit>
#include <cmath>
#include <vector>

namespace raster {

float srgb_encode(float linear) {
    if (linear <= 0.0031308f) return 12.92f * linear;
    return 1.055f * std::pow(linear, 0.41666666f) - 0.055f;
}

float srgb_decode(float encoded) {
    // In double precision, so that the single-precision result is the exact curve's rounded
    // value: the single-precision quotient raised to 2.4 strays up to 4 units in the last place.
    const double e = encoded;
    if (encoded <= 0.04045f) return static_cast<float>(e / 12.92);
    return static_cast<float>(std::pow((e + 0.055) / 1.055, 2.4));
}

namespace {

// A smooth curve over [2^lowest, 2): 2^bits entries an octave, entry i at the float whose bits
// are those of 2^lowest plus i << (23 - bits), and one entry past the end.
class OctaveTable {
  public:
    template <class Curve>
    OctaveTable(int lowest, int bits, Curve curve)
        : first_(static_cast<std::uint32_t>(127 + lowest) << 23),
          shift_(23 - bits),
          entries_((static_cast<std::size_t>(1 - lowest) << bits) + 1) {
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            const auto knot =
                std::bit_cast<float>(first_ + (static_cast<std::uint32_t>(i) << shift_));
            entries_[i] = static_cast<float>(curve(static_cast<double>(knot)));
        }
    }

    // Whether v lies in [2^lowest, 2) (false for NaN).
    bool covers(float v) const { return v >= std::bit_cast<float>(first_) && v < 2.0f; }

    float at(float v) const {
        const std::uint32_t offset = std::bit_cast<std::uint32_t>(v) - first_;
        const std::uint32_t i = offset >> shift_;
        const float f = static_cast<float>(offset & ((1u << shift_) - 1)) *
                        std::bit_cast<float>(static_cast<std::uint32_t>(127 - shift_) << 23);
        const float lo = entries_[i], hi = entries_[i + 1];
        return lo + (hi - lo) * f;
    }

  private:
    std::uint32_t first_;
    int shift_;
    std::vector<float> entries_;
};

// The encoding's power segment from 2^-9, below its threshold 0.0031308.
const OctaveTable& encode_table() {
    static const OctaveTable table(-9, 11, [](double x) {
        return 1.055 * std::pow(x, static_cast<double>(0.41666666f)) - 0.055;
    });
    return table;
}

// The decoding's power segment from 2^-5, below its threshold 0.04045.
const OctaveTable& decode_table() {
    static const OctaveTable table(-5, 12,
                                   [](double e) { return std::pow((e + 0.055) / 1.055, 2.4); });
    return table;
}

}  // namespace

void srgb_encode_span(std::span<float> values) {
    const OctaveTable& table = encode_table();
    for (float& v : values) v = v > 0.0031308f && table.covers(v) ? table.at(v) : srgb_encode(v);
}

void srgb_decode_span(std::span<float> values) {
    const OctaveTable& table = decode_table();
    for (float& v : values) v = v > 0.04045f && table.covers(v) ? table.at(v) : srgb_decode(v);
}

std::uint8_t saturate_byte(float v) {
    if (!(v > 0.0f)) return 0;  // NaN too
    if (v >= 255.0f) return 255;
    return static_cast<std::uint8_t>(v);
}

const std::array<float, 256>& srgb8_to_linear() {
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t{};
        for (int i = 0; i < 256; ++i) t[i] = srgb_decode(static_cast<float>(i) / 255.0f);
        return t;
    }();
    return table;
}

SrgbByteTable build_srgb_lut() {
    SrgbByteTable table{};
    for (int i = 0; i < 8192; ++i) {
        const float x = static_cast<float>(i) * 0x1p-13f;
        table[i] = saturate_byte(srgb_encode(x * x) * 255.0f + 0.5f);
    }
    table[8192] = 255;
    return table;
}

const SrgbByteTable& srgb_byte_table() {
    static const SrgbByteTable table = build_srgb_lut();
    return table;
}

}  // namespace raster
