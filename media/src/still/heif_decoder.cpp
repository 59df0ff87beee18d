/*
 * Decodes the primary image of a HEIF file to RGBA with 8 or 16 bits per sample, or only measures
 * it. Both entry points start with open_primary, which fills a Context and checks the declared
 * size before any pixel is decoded. decode_heif then asks libheif for interleaved RGBA, holds the
 * result to the declared size, packs the rows without padding and undoes premultiplied alpha. The
 * samples and the ICC profile go to finish_decoded_picture at the end. Failed libheif calls are
 * mostly reported as a missing codec, and impossible sizes as damage.
 */
#include "heif_decoder.hpp"

#include <libheif/heif.h>

#include <algorithm>
#include <memory>

#include "media/still/exif_orientation.hpp"
#include "premultiply.hpp"

namespace media::still {
namespace {

PictureError no_codec() { return PictureError::no_codec("HEIF"); }

// Owns the libheif context and the handle of the primary image, so that every early return in the
// functions below releases both.
struct Context {
    std::unique_ptr<heif_context, decltype(&heif_context_free)> context{heif_context_alloc(), heif_context_free};
    heif_image_handle* handle = nullptr;
    // The body of a destructor runs before the members are destroyed, so the handle is released
    // while its context still exists.
    ~Context() {
        if (handle != nullptr) heif_image_handle_release(handle);
    }
};

// Parses the file's boxes (no pixels) and finds the primary image; checks the size that its
// properties declare, at 8 bytes per pixel.
std::expected<void, PictureError> open_primary(Context& c, std::span<const std::uint8_t> bytes,
                                               const PictureLimits& limits) {
    if (!c.context) return std::unexpected(no_codec());
    // libheif keeps reading from the caller's buffer instead of a copy, so `bytes` must outlive
    // the Context. Both callers keep the Context as a local, which ends before their span does.
    const heif_error read = heif_context_read_from_memory_without_copy(c.context.get(), bytes.data(), bytes.size(), nullptr);
    // libheif refuses pictures beyond its own size limits while it reads the boxes.
    if (read.subcode == heif_suberror_Security_limit_exceeded)
        return std::unexpected(map_decoder_error({CodecFailure::Limits, read.message}));
    if (read.code != heif_error_Ok) return std::unexpected(no_codec());
    if (heif_context_get_primary_image_handle(c.context.get(), &c.handle).code != heif_error_Ok)
        return std::unexpected(no_codec());
    const int w = heif_image_handle_get_width(c.handle), h = heif_image_handle_get_height(c.handle);
    // libheif returns signed sizes. Zero and negative ones must stop here, because the casts below
    // would turn a negative side into a huge unsigned one.
    if (w <= 0 || h <= 0) return std::unexpected(PictureError::damaged("the image has no pixels"));
    // Eight bytes is the cost of 16-bit RGBA, the larger of the two output forms. A 1000 by 1000
    // picture therefore counts as 8,000,000 bytes here, even if it is later decoded to 8-bit
    // samples.
    return check_picture_limits(static_cast<std::uint64_t>(w), static_cast<std::uint64_t>(h), 8, limits);
}

// Returns the raw ICC profile, or nothing if the colour description is of another type, empty,
// over the metadata limit or unreadable. None of these makes the decoding fail.
std::optional<std::vector<std::uint8_t>> icc_profile(heif_image_handle* handle, const PictureLimits& limits) {
    const heif_color_profile_type type = heif_image_handle_get_color_profile_type(handle);
    if (type != heif_color_profile_type_prof && type != heif_color_profile_type_rICC) return std::nullopt;
    const std::size_t size = heif_image_handle_get_raw_color_profile_size(handle);
    if (size == 0 || size > limits.max_metadata_bytes) return std::nullopt;
    std::vector<std::uint8_t> profile(size);
    if (heif_image_handle_get_raw_color_profile(handle, profile.data()).code != heif_error_Ok) return std::nullopt;
    return profile;
}

}  // namespace

std::expected<std::pair<std::uint32_t, std::uint32_t>, PictureError> heif_size(
    std::span<const std::uint8_t> bytes, const PictureLimits& limits) {
    Context c;
    if (auto opened = open_primary(c, bytes, limits); !opened) return std::unexpected(opened.error());
    // The casts keep the value, since open_primary lets only positive sizes through.
    return std::pair{static_cast<std::uint32_t>(heif_image_handle_get_width(c.handle)),
                     static_cast<std::uint32_t>(heif_image_handle_get_height(c.handle))};
}

std::expected<DecodedPicture, PictureError> decode_heif(std::span<const std::uint8_t> bytes,
                                                        const PictureLimits& limits) {
    Context c;
    if (auto opened = open_primary(c, bytes, limits); !opened) return std::unexpected(opened.error());
    // Anything deeper than 8 bits takes the 16-bit path, so 10- and 12-bit pictures keep their
    // precision. The choice sets the chroma format, the bytes per pixel and the sample type
    // further down.
    const bool sixteen = heif_image_handle_get_luma_bits_per_pixel(c.handle) > 8;
    heif_image* decoded = nullptr;
    if (heif_decode_image(c.handle, &decoded, heif_colorspace_RGB,
                          sixteen ? heif_chroma_interleaved_RRGGBBAA_LE : heif_chroma_interleaved_RGBA,
                          nullptr)
            .code != heif_error_Ok)
        return std::unexpected(no_codec());
    // Takes ownership right after the decoding, so that the checks below can return without
    // releasing the image themselves.
    const std::unique_ptr<heif_image, decltype(&heif_image_release)> image(decoded, heif_image_release);
    const int w = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int h = heif_image_get_height(image.get(), heif_channel_interleaved);
    if (w <= 0 || h <= 0) return std::unexpected(PictureError::damaged("the image has no pixels"));
    // libheif decodes what is coded (a grid's tiles, a stream's own size) without holding it to
    // the size the properties declare, which the size query and the limits check read.
    if (w != heif_image_handle_get_width(c.handle) || h != heif_image_handle_get_height(c.handle))
        return std::unexpected(
            PictureError::damaged("the coded picture is not the size the file declares"));
    if (auto fits = check_picture_limits(static_cast<std::uint64_t>(w), static_cast<std::uint64_t>(h),
                                         sixteen ? 8 : 4, limits);
        !fits)
        return std::unexpected(fits.error());
    int stride = 0;
    const std::uint8_t* plane = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    if (plane == nullptr) return std::unexpected(no_codec());

    const std::size_t width = static_cast<std::size_t>(w), height = static_cast<std::size_t>(h);
    const bool premultiplied = heif_image_handle_is_premultiplied_alpha(c.handle) != 0;
    // Alpha is always declared, because both chroma formats requested above carry an alpha
    // channel. The samples start empty and are filled by one of the two branches.
    StillImage still{{}, static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h), true, ColourModel::Rgb};
    if (sixteen) {
        // libheif keeps the stored range (10 or 12 bits); 16-bit samples use the full range.
        const int bits = heif_image_get_bits_per_pixel_range(image.get(), heif_channel_interleaved);
        // For 10 bits this is 1023. The clamp keeps the shift valid and the divisor below above
        // zero, whatever depth libheif reports.
        const std::uint32_t max = (1u << std::clamp(bits, 9, 16)) - 1;
        std::vector<std::uint16_t> samples(width * height * 4);
        for (std::size_t y = 0; y < height; ++y) {
            const std::uint8_t* row = plane + y * static_cast<std::size_t>(stride);
            for (std::size_t i = 0; i < width * 4; ++i) {
                // Joins two little-endian bytes. Capping at max keeps the scaled result within
                // 65535, even if stray high bits are set.
                const std::uint32_t v = std::min<std::uint32_t>(row[2 * i] | row[2 * i + 1] << 8, max);
                // Adding half the divisor rounds to the nearest value: at 10 bits, 512 becomes
                // (33553920 + 511) / 1023 = 32800, and 1023 becomes 65535. At 16 bits the largest
                // sum is 4294868992, which still fits in 32 bits.
                samples[y * width * 4 + i] = static_cast<std::uint16_t>((v * 65535 + max / 2) / max);
            }
        }
        if (premultiplied) unpremultiply_rgba16(samples);
        still.samples = std::move(samples);
    } else {
        std::vector<std::uint8_t> samples(width * height * 4);
        // The stride may be wider than the pixels of a row, so rows are found by stride in the
        // plane but written back to back.
        for (std::size_t y = 0; y < height; ++y)
            std::copy_n(plane + y * static_cast<std::size_t>(stride), width * 4, samples.data() + y * width * 4);
        if (premultiplied) unpremultiply_rgba8(samples);
        still.samples = std::move(samples);
    }
    PictureMetadata metadata;
    // Only the ICC profile is handed on; the Exif, XMP and IPTC blocks stay unset for HEIF.
    metadata.icc = icc_profile(c.handle, limits);
    // libheif has applied the file's rotation and mirroring: the picture is upright.
    return finish_decoded_picture(std::move(still), std::move(metadata), PictureKind::Heif);
}

}  // namespace media::still
