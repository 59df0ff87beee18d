#pragma once
// The common face of the codec libraries behind picture decoding: a decoder is opened over the
// file's bytes, tells its size and colour type and metadata without decoding pixels, and reads
// its pixels only when asked.

#include <cstdint>
#include <expected>
#include <memory>
#include <span>

#include "media/still/picture.hpp"

namespace media::still {

enum class ColourType : std::uint8_t {
    L8, La8, Rgb8, Rgba8, L16, La16, Rgb16, Rgba16, Rgb32F, Rgba32F,
};

struct ColourTypeInfo {
    ColourModel model;
    bool alpha;
    unsigned bytes_per_sample;  // 1, 2 or 4 (floats)
    unsigned channels;
    unsigned bytes_per_pixel() const { return bytes_per_sample * channels; }
};

ColourTypeInfo colour_type_info(ColourType type);

// A zeroed sample buffer of the colour type's sample kind.
PictureSamples make_samples(ColourType type, std::size_t count);

struct DecoderHeader {
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    ColourType colour = ColourType::Rgba8;
};

class ImageDecoder {
public:
    virtual ~ImageDecoder() = default;
    // Size and colour type, as the file's header declares them.
    virtual DecoderHeader header() const = 0;
    // Metadata blocks found so far; a block that cannot be read is absent. Called before
    // read_pixels it sees what lies ahead of the pixels.
    virtual PictureMetadata metadata() = 0;
    // All pixels, top row first, in the header's colour type. Called once, after the caller
    // has checked the header against its limits.
    virtual std::expected<PictureSamples, CodecError> read_pixels() = 0;
};

using DecoderResult = std::expected<std::unique_ptr<ImageDecoder>, CodecError>;

// Each opens over bytes that outlive the decoder and reads no more than the header.
DecoderResult open_png_decoder(std::span<const std::uint8_t> bytes);
DecoderResult open_jpeg_decoder(std::span<const std::uint8_t> bytes, const PictureLimits& limits);
DecoderResult open_tiff_decoder(std::span<const std::uint8_t> bytes);
DecoderResult open_webp_decoder(std::span<const std::uint8_t> bytes);
DecoderResult open_gif_decoder(std::span<const std::uint8_t> bytes);
DecoderResult open_exr_decoder(std::span<const std::uint8_t> bytes);
DecoderResult open_hdr_decoder(std::span<const std::uint8_t> bytes);
// BMP, or Targa when `targa` (a Targa has no signature of its own).
DecoderResult open_stb_decoder(std::span<const std::uint8_t> bytes, bool targa);

}  // namespace media::still
