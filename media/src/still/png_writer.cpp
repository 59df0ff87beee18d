/*
 * Encodes a gray or RGB image, with or without alpha, as a PNG in memory. encode_png() turns away
 * other colour models and sample buffers that are too short, has png_rows() convert the samples to
 * PNG byte order, and passes pointers to those rows to run_encoder(). The libpng callbacks share
 * one Sink, which gathers the output and the reason for a failure. libpng errors leave by longjmp
 * into run_encoder(), so the buffers are owned by encode_png(), outside the frames that are jumped
 * over.
 */
#include "media/still/png_writer.hpp"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <new>
#include <string>

#include "media/still/exif_orientation.hpp"

namespace media {
namespace {

struct Sink {
    std::vector<std::uint8_t> bytes;
    std::string message;
    bool out_of_memory = false;
};

void on_error(png_structp png, png_const_charp message) {
    auto* sink = static_cast<Sink*>(png_get_error_ptr(png));
    sink->message = message;
    png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

void on_write(png_structp png, png_bytep data, png_size_t length) {
    auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
    try {
        sink->bytes.insert(sink->bytes.end(), data, data + length);
    } catch (const std::bad_alloc&) {
        // The flag makes encode_png() report a limit instead of an encoding failure.
        sink->out_of_memory = true;
        png_error(png, "out of memory");
    }
}

void on_flush(png_structp) {}

// A float sample as an integer of full scale `max`: rounded half up, clamped, NaN to 0.
std::uint32_t quantise(float v, float max) {
    // With max = 255, v = 0.5 gives 127.5 + 0.5 = 128, and v = 1 gives 255.5, which the minimum
    // below brings back to 255.
    const float scaled = v * max + 0.5f;
    // Written as a negation because every comparison with NaN is false, so NaN ends here too. Both
    // bounds must hold before the cast, as converting an out-of-range float to an integer is
    // undefined.
    if (!(scaled > 0.0f)) return 0;
    return static_cast<std::uint32_t>(std::min(scaled, max));
}

// The samples of every row as PNG stores them: 1 byte each, or 2 bytes big-endian.
std::vector<std::uint8_t> png_rows(const StillImage& image, bool sixteen) {
    const std::size_t channels = image.channels();
    const std::size_t values = std::size_t{image.width} * image.height * channels;
    std::vector<std::uint8_t> out(values * (sixteen ? 2 : 1));
    const float max = sixteen ? 65535.0f : 255.0f;
    std::vector<float> pixel(channels);
    for (std::size_t i = 0; i < values; i += channels) {
        // Samples of each type pass through float, so one loop serves them all.
        read_samples_f32(image, i, pixel.data(), channels);
        for (std::size_t c = 0; c < channels; ++c) {
            const std::uint32_t q = quantise(pixel[c], max);
            if (sixteen) {
                // Writing the high byte first gives PNG order on any machine, so libpng needs no
                // swap: 0x1234 becomes 12 34.
                out[2 * (i + c)] = static_cast<std::uint8_t>(q >> 8);
                out[2 * (i + c) + 1] = static_cast<std::uint8_t>(q);
            } else {
                out[i + c] = static_cast<std::uint8_t>(q);
            }
        }
    }
    return out;
}

// Runs libpng over prepared rows; returns false with the sink's message on failure.
bool run_encoder(Sink& sink, const StillImage& image, int colour_type, int depth,
                 std::vector<png_bytep>& rows, const std::vector<std::uint8_t>* icc,
                 const std::vector<std::uint8_t>* exif) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, on_error, on_warning);
    if (png == nullptr) {
        sink.out_of_memory = true;
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // png and info get their values before the setjmp and keep them until they are destroyed, so
    // both are still valid after a jump. This function has no local with a destructor that a jump
    // could skip.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        if (info == nullptr) sink.out_of_memory = true;
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &sink, on_write, on_flush);
    // Level 1 is zlib's fastest setting; with all filters allowed, libpng picks one for each row.
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
    png_set_IHDR(png, info, image.width, image.height, depth, colour_type, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    if (icc != nullptr)
        png_set_iCCP(png, info, "ICC profile", PNG_COMPRESSION_TYPE_BASE, icc->data(),
                     static_cast<png_uint_32>(icc->size()));
    // libpng takes a non-const pointer here, hence the cast.
    if (exif != nullptr)
        png_set_eXIf_1(png, info, static_cast<png_uint_32>(exif->size()),
                       const_cast<png_bytep>(exif->data()));
    png_write_info(png, info);
    png_write_image(png, rows.data());
    // No info here: libpng would write eXIf a second time after the pixels.
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

std::expected<std::vector<std::uint8_t>, PictureError> encode_png(const StillImage& image,
                                                                  const PictureMetadata& metadata) {
    if (image.colour_model != ColourModel::Gray && image.colour_model != ColourModel::Rgb)
        return std::unexpected(
            PictureError::write_failed("convert the image to RGB or grayscale first"));
    // png_rows() reads width x height x channels samples and relies on this test.
    if (!image.samples_cover_size())
        return std::unexpected(PictureError::write_failed(
            std::to_string(image.sample_count()) + " samples are fewer than " +
            std::to_string(image.width) + " x " + std::to_string(image.height) + " x " +
            std::to_string(image.channels())));
    const bool gray = image.colour_model == ColourModel::Gray;
    const int colour_type = gray ? (image.has_alpha ? PNG_COLOR_TYPE_GRAY_ALPHA : PNG_COLOR_TYPE_GRAY)
                                 : (image.has_alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB);
    // 16-bit and float samples both become 16-bit PNG; 8-bit samples stay 8-bit.
    const bool sixteen = !std::holds_alternative<std::vector<std::uint8_t>>(image.samples);

    // The row pointers point into this buffer, so it must stay alive and unresized until
    // run_encoder() returns.
    std::vector<std::uint8_t> samples = png_rows(image, sixteen);
    std::vector<png_bytep> rows(image.height);
    const std::size_t row_bytes = std::size_t{image.width} * image.channels() * (sixteen ? 2 : 1);
    for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = samples.data() + y * row_bytes;

    // eXIf holds the TIFF structure itself, without the "Exif" 00 00 marker of other formats.
    std::optional<std::vector<std::uint8_t>> exif;
    if (metadata.exif) {
        exif = reset_exif_orientation(*metadata.exif);
        // The size is tested first so that memcmp stays inside short data. The marker goes after
        // the orientation step, which therefore gets the bytes just as the metadata holds them.
        if (exif->size() >= 6 && std::memcmp(exif->data(), "Exif\0\0", 6) == 0)
            exif->erase(exif->begin(), exif->begin() + 6);
    }
    Sink sink;
    if (!run_encoder(sink, image, colour_type, sixteen ? 16 : 8, rows,
                     metadata.icc ? &*metadata.icc : nullptr, exif ? &*exif : nullptr)) {
        if (sink.out_of_memory) return std::unexpected(map_decoder_error({CodecFailure::Limits, {}}));
        return std::unexpected(map_decoder_error(
            {CodecFailure::Encoding, "PNG encoder failed\n" + sink.message}));
    }
    // sink.bytes is a member, not a local variable, so without the move it would be copied.
    return std::move(sink.bytes);
}

}  // namespace media
