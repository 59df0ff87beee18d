/*
 * Turns the bytes of a picture file of known kind into a finished picture, or reads only its size.
 * HEIF and PSD have their own readers, and the other kinds go through an ImageDecoder chosen by
 * open_decoder. In both uses the header is checked against the limits before anything depends on
 * the size. Decoding then reads pixels, metadata and a last consistency check in that order, while
 * the size query stops at the metadata and swaps the sides if Exif turns the picture.
 */
#include "media/still/picture_decode.hpp"

#include <new>

#include "heif_decoder.hpp"
#include "image_decoder.hpp"
#include "media/still/exif_orientation.hpp"
#include "media/still/psd_reader.hpp"

namespace media {
namespace {

using still::DecoderHeader;
using still::ImageDecoder;

std::expected<std::unique_ptr<ImageDecoder>, PictureError> open_decoder(
    std::span<const std::uint8_t> bytes, PictureKind kind, const PictureLimits& limits) {
    // This value remains for a kind that opens nothing in the switch, so such a kind is reported
    // as unsupported.
    still::DecoderResult opened = std::unexpected(CodecError{CodecFailure::Unsupported, {}});
    switch (kind) {
        case PictureKind::Png: opened = still::open_png_decoder(bytes); break;
        case PictureKind::Jpeg: opened = still::open_jpeg_decoder(bytes, limits); break;
        case PictureKind::Tiff: opened = still::open_tiff_decoder(bytes); break;
        case PictureKind::WebP: opened = still::open_webp_decoder(bytes); break;
        case PictureKind::Gif: opened = still::open_gif_decoder(bytes); break;
        case PictureKind::OpenExr: opened = still::open_exr_decoder(bytes); break;
        case PictureKind::Bmp: opened = still::open_stb_decoder(bytes, false); break;
        case PictureKind::Tga: opened = still::open_stb_decoder(bytes, true); break;
        case PictureKind::RadianceHdr: opened = still::open_hdr_decoder(bytes); break;
        case PictureKind::Heif:
        case PictureKind::Psd: break;
    }
    if (!opened) return std::unexpected(map_decoder_error(opened.error()));
    return std::move(*opened);
}

// Counts the bytes per pixel of the file's own colour type, for example 1 for L8 and 8 for Rgba16.
std::expected<void, PictureError> check_header(const DecoderHeader& header, const PictureLimits& limits) {
    return check_picture_limits(header.width, header.height,
                                still::colour_type_info(header.colour).bytes_per_pixel(), limits);
}

// An oversized block is dropped without an error, so the picture itself still decodes.
void drop_oversized(std::optional<std::vector<std::uint8_t>>& block, const PictureLimits& limits) {
    if (block && block->size() > limits.max_metadata_bytes) block.reset();
}

std::expected<DecodedPicture, PictureError> decode_with_library(std::span<const std::uint8_t> bytes,
                                                                PictureKind kind,
                                                                const PictureLimits& limits) {
    auto decoder = open_decoder(bytes, kind, limits);
    if (!decoder) return std::unexpected(decoder.error());
    const DecoderHeader header = (*decoder)->header();
    // Must come before read_pixels, which relies on its caller to have refused sizes beyond the
    // limits.
    if (auto fits = check_header(header, limits); !fits) return std::unexpected(fits.error());
    auto samples = (*decoder)->read_pixels();
    if (!samples) return std::unexpected(map_decoder_error(samples.error()));
    // Read after the pixels, so that blocks stored behind them count too.
    PictureMetadata metadata = (*decoder)->metadata();
    for (auto* block : {&metadata.icc, &metadata.exif, &metadata.xmp, &metadata.iptc})
        drop_oversized(*block, limits);
    const still::ColourTypeInfo info = still::colour_type_info(header.colour);
    StillImage image{std::move(*samples), static_cast<std::uint32_t>(header.width),
                     static_cast<std::uint32_t>(header.height), info.alpha, info.model};
    // Later code may index by width, height and channels, so too few samples count as damage;
    // extra ones are accepted. A 100 by 50 Rgb8 picture needs 15000.
    if (image.sample_count() < header.width * header.height * info.channels)
        return std::unexpected(PictureError::damaged("the image dimensions do not match the decoded data"));
    // Asks for room at four bytes per pixel as well, which matters for the smaller colour types.
    // An L8 picture of 1000 by 1000 counted 1,000,000 bytes in check_header and counts 4,000,000
    // here.
    if (auto fits = check_picture_limits(header.width, header.height, 4, limits); !fits)
        return std::unexpected(fits.error());
    return finish_decoded_picture(std::move(image), std::move(metadata), kind);
}

}  // namespace

std::expected<DecodedPicture, PictureError> decode_picture(std::span<const std::uint8_t> bytes,
                                                           PictureKind kind,
                                                           const PictureLimits& limits) {
    // Pixel memory within the limits that the system cannot give is the decoder's limit too.
    try {
        // HEIF and PSD must branch off here, because open_decoder has no decoder for them.
        switch (kind) {
            case PictureKind::Heif: return still::decode_heif(bytes, limits);
            case PictureKind::Psd: return decode_psd(bytes, limits);
            default: return decode_with_library(bytes, kind, limits);
        }
    } catch (const std::bad_alloc&) {
        // The caller sees a too-large error with the fixed text of map_decoder_error; the message
        // given here is not passed on.
        return std::unexpected(map_decoder_error({CodecFailure::Limits, "out of memory"}));
    }
}

// Gives the size without decoding pixels, under the same header limits as decode_picture.
std::expected<PictureSize, PictureError> read_picture_size(std::span<const std::uint8_t> bytes,
                                                           PictureKind kind,
                                                           const PictureLimits& limits) {
    // heif_size already returns the upright size, so this branch leaves before the Exif step;
    // swapping again would undo the turn.
    if (kind == PictureKind::Heif) {
        auto size = still::heif_size(bytes, limits);
        if (!size) return std::unexpected(size.error());
        return PictureSize{size->first, size->second};
    }
    if (kind == PictureKind::Psd) {
        auto header = read_psd_header(bytes);
        if (!header) return std::unexpected(header.error());
        if (auto fits = check_psd_header(*header, limits); !fits) return std::unexpected(fits.error());
        return PictureSize{header->width, header->height};
    }
    auto decoder = open_decoder(bytes, kind, limits);
    if (!decoder) return std::unexpected(decoder.error());
    const DecoderHeader header = (*decoder)->header();
    if (auto fits = check_header(header, limits); !fits) return std::unexpected(fits.error());
    PictureSize size{static_cast<std::uint32_t>(header.width), static_cast<std::uint32_t>(header.height)};
    // No pixels have been read at this point, so this sees only the blocks that lie ahead of them.
    const PictureMetadata metadata = (*decoder)->metadata();
    // Orientations 5 to 8 include a quarter turn, so 4000 by 3000 with orientation 6 is reported
    // as 3000 by 4000. The size test matches drop_oversized: a block that decoding would discard
    // must not turn the size either.
    if (metadata.exif && metadata.exif->size() <= limits.max_metadata_bytes &&
        exif_orientation(*metadata.exif) >= 5)
        std::swap(size.width, size.height);
    return size;
}

}  // namespace media
