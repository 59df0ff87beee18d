#include "raster/srgb.hpp"

#include <immintrin.h>

#include <bit>
#include <cmath>
#include <vector>

#include "lanes/avx2.hpp"
#include "lanes/srgb_lanes.hpp"
#include "srgb_spans.hpp"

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

    lanes::OctaveLanes lanes() const { return {entries_.data(), first_, shift_}; }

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

float encode_one(float v) {
    const OctaveTable& table = encode_table();
    return v > lanes::srgb_encode_threshold && table.covers(v) ? table.at(v) : srgb_encode(v);
}

float decode_one(float v) {
    const OctaveTable& table = decode_table();
    return v > lanes::srgb_decode_threshold && table.covers(v) ? table.at(v) : srgb_decode(v);
}

// A curve's span eight values at a time: groups of values below 2 as srgb_curve_below_two
// reads them, with the bits of the one-value loop; a group holding anything else (2 and above,
// NaN) goes one value at a time through `one`.
template <bool Decode>
__attribute__((target("avx2"))) void wide_span(const OctaveTable& table, std::span<float> values,
                                               float (*one)(float)) {
    const lanes::OctaveLanes octaves = table.lanes();
    const __m256 two = _mm256_set1_ps(2.0f);
    float* v = values.data();
    std::size_t i = 0;
    for (; i + 8 <= values.size(); i += 8) {
        const __m256 x = _mm256_loadu_ps(v + i);
        if (_mm256_movemask_ps(_mm256_cmp_ps(x, two, _CMP_LT_OQ)) != 0xff) {
            for (std::size_t k = i; k < i + 8; ++k) v[k] = one(v[k]);
            continue;
        }
        _mm256_storeu_ps(v + i, lanes::srgb_curve_below_two<Decode>(octaves, x));
    }
    for (; i < values.size(); ++i) v[i] = one(v[i]);
}

__attribute__((target("avx2"))) void encode_wide(std::span<float> values) {
    wide_span<false>(encode_table(), values, encode_one);
}

__attribute__((target("avx2"))) void decode_wide(std::span<float> values) {
    wide_span<true>(decode_table(), values, decode_one);
}

}  // namespace

void srgb_encode_span_one_by_one(std::span<float> values) {
    for (float& v : values) v = encode_one(v);
}

void srgb_decode_span_one_by_one(std::span<float> values) {
    for (float& v : values) v = decode_one(v);
}

void srgb_encode_span(std::span<float> values) {
    if (lanes::has_avx2()) return encode_wide(values);
    srgb_encode_span_one_by_one(values);
}

void srgb_decode_span(std::span<float> values) {
    if (lanes::has_avx2()) return decode_wide(values);
    srgb_decode_span_one_by_one(values);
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
