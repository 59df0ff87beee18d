/*
 * Holds the size arithmetic and sample conversion shared by still pictures. check_picture_limits
 * judges a size before memory is spent on it, and samples_cover_size tells whether a buffer is
 * long enough for its picture. Samples are a variant over several number types, so the functions
 * that touch them visit it, and read_samples_f32 turns each type into floats.
 */
#include "media/still/picture.hpp"

#include <algorithm>
#include <bit>
#include <limits>

namespace media {

unsigned colour_channels(ColourModel model) {
    switch (model) {
        case ColourModel::Gray: return 1;
        case ColourModel::Rgb: return 3;
        case ColourModel::Cmyk: return 4;
        case ColourModel::Lab: return 3;
    }
    return 0;
}

std::size_t StillImage::sample_count() const {
    return std::visit([](const auto& v) { return v.size(); }, samples);
}

// A product that overflows counts as not covered. A buffer longer than needed passes.
bool StillImage::samples_cover_size() const {
    std::size_t needed = 0;
    return !__builtin_mul_overflow(std::size_t{width} * height, channels(), &needed) &&
           sample_count() >= needed;
}

// Tests run from sides to pixels to bytes, and the first one that fails names the reason. For
// example, 20000 by 10000 at 8 bytes per pixel needs a byte limit of at least 1,600,000,000.
std::expected<void, PictureError> check_picture_limits(std::uint64_t width, std::uint64_t height,
                                                       std::uint64_t bytes_per_pixel,
                                                       const PictureLimits& limits) {
    if (width == 0 || height == 0) return std::unexpected(PictureError::damaged("the image has no pixels"));
    if (width > limits.max_width || height > limits.max_height)
        return std::unexpected(PictureError::too_large("one side is longer than allowed"));
    // Both sides are at most 2^32 here, so the pixel count cannot overflow.
    const std::uint64_t pixels = width * height;
    if (pixels > limits.max_pixels)
        return std::unexpected(PictureError::too_large("more pixels than allowed"));
    std::uint64_t bytes = 0;
    const bool overflow = __builtin_mul_overflow(pixels, bytes_per_pixel, &bytes);
    // With the largest possible limit, even a byte count that overflows 64 bits is let through;
    // with any other limit an overflow is too large.
    const bool unlimited = limits.max_decoded_bytes == std::numeric_limits<std::uint64_t>::max();
    if ((overflow && !unlimited) || (!overflow && bytes > limits.max_decoded_bytes))
        return std::unexpected(PictureError::too_large("decoded pixels exceed the memory limit"));
    return {};
}

float half_to_float(Half h) {
    const std::uint32_t sign = std::uint32_t{h.bits & 0x8000u} << 16;
    const std::uint32_t exponent = (h.bits >> 10) & 0x1f;
    std::uint32_t mantissa = h.bits & 0x3ff;
    if (exponent == 0x1f) {
        // Infinity, or NaN with its payload kept and the quiet bit set.
        const std::uint32_t nan = mantissa != 0 ? 0x400000u | (mantissa << 13) : 0;
        return std::bit_cast<float>(sign | 0x7f800000u | nan);
    }
    // The exponent bias grows from 15 to 127, hence 112, and the fraction from 10 to 23 bits,
    // hence 13. The half 1.0 has exponent 15, which becomes 127.
    if (exponent != 0) return std::bit_cast<float>(sign | ((exponent + 112) << 23) | (mantissa << 13));
    if (mantissa == 0) return std::bit_cast<float>(sign);
    // Subnormal half: normalise into the single's wider exponent range.
    std::uint32_t e = 113;
    // Ends because the mantissa is not zero here. The smallest half, with mantissa 1, takes ten
    // shifts and leaves e at 103, which is 2^-24.
    while ((mantissa & 0x400) == 0) {
        mantissa <<= 1;
        --e;
    }
    // The mask removes the leading one, which a normal float implies and does not store.
    return std::bit_cast<float>(sign | (e << 23) | ((mantissa & 0x3ff) << 13));
}

// Writes only the samples that exist and leaves the rest of `out` untouched: with 10 samples,
// start 8 and count 4, two floats are written.
void read_samples_f32(const StillImage& image, std::size_t start, float* out, std::size_t count) {
    std::visit(
        [&](const auto& samples) {
            using T = typename std::decay_t<decltype(samples)>::value_type;
            const std::size_t n =
                start < samples.size() ? std::min(count, samples.size() - start) : 0;
            const T* in = samples.data() + start;
            for (std::size_t i = 0; i < n; ++i) {
                if constexpr (std::is_same_v<T, std::uint8_t>) {
                    out[i] = static_cast<float>(in[i]) * (1.0f / 255.0f);
                } else if constexpr (std::is_same_v<T, std::uint16_t>) {
                    // 65537 / 2^32 is very nearly 1 / 65535 and exact as a float. 65535 gives
                    // (2^32 - 1) / 2^32, which rounds to 1.0.
                    out[i] = static_cast<float>(in[i]) * static_cast<float>(65537.0 / 4294967296.0);
                } else if constexpr (std::is_same_v<T, Half>) {
                    out[i] = half_to_float(in[i]);
                } else {
                    out[i] = in[i];
                }
            }
        },
        image.samples);
}

}  // namespace media
