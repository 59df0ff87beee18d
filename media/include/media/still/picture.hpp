#pragma once
// A decoded still picture: its samples as the file stores them, its metadata blocks, and the
// limits under which every decode runs.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "media/still/picture_error.hpp"
#include "media/still/picture_kind.hpp"

namespace media {

enum class ColourModel : std::uint8_t {
    Gray = 0,  // 1 colour channel
    Rgb = 1,   // 3
    Cmyk = 2,  // 4, stored as the file stores them
    Lab = 3,   // 3, stored as the file stores them
};

unsigned colour_channels(ColourModel model);

// An IEEE half-precision value by its bits.
struct Half {
    std::uint16_t bits = 0;
    friend bool operator==(Half, Half) = default;
};

// Interleaved samples, pixel after pixel, row after row from the top, colour channels then
// alpha. U8 full scale 255, U16 full scale 65535 (machine byte order), F16 and F32 nominally
// 0 ... 1.
using PictureSamples = std::variant<std::vector<std::uint8_t>, std::vector<std::uint16_t>,
                                    std::vector<Half>, std::vector<float>>;

struct StillImage {
    PictureSamples samples;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool has_alpha = false;  // one straight (not premultiplied) opacity channel after the colour
    ColourModel colour_model = ColourModel::Rgb;

    unsigned channels() const { return colour_channels(colour_model) + (has_alpha ? 1 : 0); }
    std::size_t sample_count() const;
    // True when there are at least width x height x channels samples; any more are never read.
    bool samples_cover_size() const;
};

// Metadata blocks; absent when the file has none or a block was dropped for its size.
struct PictureMetadata {
    std::optional<std::pair<double, double>> resolution;  // dots per inch, documents only
    std::optional<std::vector<std::uint8_t>> icc;
    std::optional<std::vector<std::uint8_t>> exif;  // TIFF-structured, maybe after "Exif" 00 00
    std::optional<std::vector<std::uint8_t>> xmp;
    std::optional<std::vector<std::uint8_t>> iptc;
};

struct DecodedPicture {
    PictureMetadata metadata;
    StillImage image;
    PictureKind kind = PictureKind::Png;
};

// Every caller passes these defaults.
struct PictureLimits {
    std::uint64_t max_pixels = 2'000'000'000;
    std::uint64_t max_decoded_bytes = 17'179'869'184;  // also the largest document block
    std::uint64_t max_layers = 10'000;
    std::uint64_t max_metadata_bytes = 67'108'864;
    std::uint32_t max_width = 300'000;
    std::uint32_t max_height = 300'000;
};

// The size test of every decoding path, first failure wins: no pixels (Damaged "the image has
// no pixels"), a side over its limit, the pixel count, then width x height x bytes per pixel
// against max_decoded_bytes (an overflowing product passes only an unlimited limit).
std::expected<void, PictureError> check_picture_limits(std::uint64_t width, std::uint64_t height,
                                                       std::uint64_t bytes_per_pixel,
                                                       const PictureLimits& limits);

// Writes min(count, sample count - start) samples from sample index `start` on to `out` as
// floats: U8 times the single nearest 1/255, U16 times 65537/2^32, F16 widened exactly (NaNs
// quieted), F32 copied; never clamped. Nothing is written when `start` is at or past the end.
void read_samples_f32(const StillImage& image, std::size_t start, float* out, std::size_t count);

// The exact single-precision value of a half (subnormals and infinities kept, NaNs quiet).
float half_to_float(Half h);

}  // namespace media
