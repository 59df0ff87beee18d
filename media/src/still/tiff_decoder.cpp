// TIFF and BigTIFF through libtiff. Gray and RGB pictures of 8 or 16 unsigned bits, and RGB of
// 32-bit floats, in strips or interleaved tiles, are read as stored; every other layout libtiff
// can render (palettes, Y'CbCr, CMYK, bilevel, planar tiles) comes out as 8-bit RGB(A).

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "image_decoder.hpp"
#include "premultiply.hpp"

namespace media::still {
namespace {

// Lets libtiff read a picture from memory through a set of callbacks and decodes it in one of two
// ways. Opening inspects the tags and either chooses a direct sample layout or asks libtiff to
// render to 8-bit RGBA; that choice fixes both the announced header and the path taken when pixels
// are read. The callbacks share one state object, holding the input view, the read position and
// the first error text, which becomes the error returned to the caller. Metadata and pixels may be
// asked for only after a successful open.
struct Memory {
    std::span<const std::uint8_t> bytes;
    toff_t at = 0;
    std::string message;
};

// Returns a short count at the end of the data and 0 beyond it. With 100 bytes and the position at
// 90, a request for 20 yields 10 and moves to 100.
tmsize_t on_read(thandle_t h, void* out, tmsize_t size) {
    auto* m = static_cast<Memory*>(h);
    const toff_t left = m->at < m->bytes.size() ? m->bytes.size() - m->at : 0;
    const toff_t n = std::min<toff_t>(left, static_cast<toff_t>(size));
    std::memcpy(out, m->bytes.data() + m->at, n);
    m->at += n;
    return static_cast<tmsize_t>(n);
}
tmsize_t on_write(thandle_t, void*, tmsize_t) { return -1; }
// The position isn't clamped: a seek past the end succeeds and the next on_read delivers nothing.
toff_t on_seek(thandle_t h, toff_t offset, int whence) {
    auto* m = static_cast<Memory*>(h);
    const toff_t base = whence == SEEK_CUR ? m->at : whence == SEEK_END ? m->bytes.size() : 0;
    m->at = base + offset;
    return m->at;
}
// Nothing to release: the Memory belongs to the decoder and the bytes to its caller.
int on_close(thandle_t) { return 0; }
toff_t on_size(thandle_t h) { return static_cast<Memory*>(h)->bytes.size(); }
// Returning 0 declines mapping, so libtiff goes through on_read.
int on_map(thandle_t, void**, toff_t*) { return 0; }
void on_unmap(thandle_t, void*, toff_t) {}

// Keeps just the first message, as later ones are often consequences of it. The nonzero return
// tells libtiff the error is handled, which keeps its global handler from printing.
int on_error(TIFF*, void* user, const char* module, const char* format, va_list args) {
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    auto* m = static_cast<Memory*>(user);
    if (m->message.empty()) m->message = std::string(module ? module : "TIFF") + ": " + text;
    return 1;
}
int on_warning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// T must be the integer type in which libtiff stores the tag's count: the call is variadic, so the
// compiler can't catch a mismatch. The data belongs to the TIFF handle, hence the copy.
template <class T>
std::optional<std::vector<std::uint8_t>> counted_block(TIFF* tif, ttag_t tag) {
    T count = 0;
    void* data = nullptr;
    if (TIFFGetField(tif, tag, &count, &data) != 1 || data == nullptr) return std::nullopt;
    const auto* p = static_cast<const std::uint8_t*>(data);
    return std::vector<std::uint8_t>(p, p + count);
}

class TiffDecoder final : public ImageDecoder {
public:
    explicit TiffDecoder(std::span<const std::uint8_t> bytes) { memory_.bytes = bytes; }
    // The handle is null when opening failed. Closing happens in the destructor body, while
    // memory_ still exists for the callbacks.
    ~TiffDecoder() override {
        if (tif_ != nullptr) TIFFClose(tif_);
    }

    std::expected<void, CodecError> open() {
        TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
        TIFFOpenOptionsSetErrorHandlerExtR(options, on_error, &memory_);
        TIFFOpenOptionsSetWarningHandlerExtR(options, on_warning, &memory_);
        // libtiff keeps the address of memory_ for the callbacks and handlers, so the decoder must
        // not move once opened. The "m" in the mode turns off memory mapping.
        tif_ = TIFFClientOpenExt("memory", "rm", &memory_, on_read, on_write, on_seek, on_close,
                                 on_size, on_map, on_unmap, options);
        // The options are needed only during the open call and are freed before the result is
        // tested, so both outcomes release them.
        TIFFOpenOptionsFree(options);
        if (tif_ == nullptr) return std::unexpected(failure());
        // TIFFGetField leaves a variable untouched when its tag is missing, so these initial
        // values matter.
        std::uint32_t width = 0, height = 0;
        std::uint16_t bits = 1, samples = 1, format = SAMPLEFORMAT_UINT, photometric = 0;
        std::uint16_t planar = PLANARCONFIG_CONTIG, extra_count = 0;
        std::uint16_t* extra = nullptr;
        TIFFGetField(tif_, TIFFTAG_IMAGEWIDTH, &width);
        TIFFGetField(tif_, TIFFTAG_IMAGELENGTH, &height);
        TIFFGetFieldDefaulted(tif_, TIFFTAG_BITSPERSAMPLE, &bits);
        TIFFGetFieldDefaulted(tif_, TIFFTAG_SAMPLESPERPIXEL, &samples);
        TIFFGetFieldDefaulted(tif_, TIFFTAG_SAMPLEFORMAT, &format);
        TIFFGetFieldDefaulted(tif_, TIFFTAG_PLANARCONFIG, &planar);
        TIFFGetFieldDefaulted(tif_, TIFFTAG_EXTRASAMPLES, &extra_count, &extra);
        // Presence is recorded separately because 0 is itself a valid photometric value,
        // min-is-white.
        const bool has_photometric = TIFFGetField(tif_, TIFFTAG_PHOTOMETRIC, &photometric) == 1;
        separate_ = planar == PLANARCONFIG_SEPARATE;
        samples_ = samples;

        // Min-is-white gray isn't taken directly; it goes to libtiff's renderer, which produces
        // ordinary RGB.
        const bool gray = has_photometric && photometric == PHOTOMETRIC_MINISBLACK && samples <= 2;
        const bool rgb = has_photometric && photometric == PHOTOMETRIC_RGB && (samples == 3 || samples == 4);
        const bool alpha = samples == 2 || samples == 4;
        std::optional<ColourType> direct;
        tiled_ = TIFFIsTiled(tif_) != 0;
        // Planar tiles are left to the renderer because read_tiles handles only interleaved
        // samples.
        if ((gray || rgb) && !(tiled_ && separate_)) {
            if (format == SAMPLEFORMAT_UINT && bits == 8)
                direct = gray ? (alpha ? ColourType::La8 : ColourType::L8)
                              : (alpha ? ColourType::Rgba8 : ColourType::Rgb8);
            else if (format == SAMPLEFORMAT_UINT && bits == 16)
                direct = gray ? (alpha ? ColourType::La16 : ColourType::L16)
                              : (alpha ? ColourType::Rgba16 : ColourType::Rgb16);
            else if (format == SAMPLEFORMAT_IEEEFP && bits == 32 && rgb)
                direct = alpha ? ColourType::Rgba32F : ColourType::Rgb32F;
        }
        if (direct) {
            header_ = {width, height, *direct};
        } else {
            // Asking now means a layout libtiff can't render is reported at open, before any pixel
            // buffer is made. libtiff expects room for 1024 characters here.
            char why[1024] = {};
            if (TIFFRGBAImageOK(tif_, why) != 1)
                return std::unexpected(CodecError{CodecFailure::Unsupported, why});
            rendered_ = true;
            header_ = {width, height, extra_count > 0 ? ColourType::Rgba8 : ColourType::Rgb8};
        }
        return {};
    }

    DecoderHeader header() const override { return header_; }

    PictureMetadata metadata() override {
        PictureMetadata m;
        m.icc = counted_block<std::uint32_t>(tif_, TIFFTAG_ICCPROFILE);
        m.xmp = counted_block<std::uint32_t>(tif_, TIFFTAG_XMLPACKET);
        m.iptc = counted_block<std::uint32_t>(tif_, TIFFTAG_RICHTIFFIPTC);
        return m;
    }

    std::expected<PictureSamples, CodecError> read_pixels() override {
        return rendered_ ? read_rendered() : read_stored();
    }

private:
    // The fallback text serves failures that no callback reported, such as the tile size check in
    // read_tiles.
    CodecError failure() const {
        return {CodecFailure::Decoding, memory_.message.empty() ? "TIFF: cannot read" : memory_.message};
    }

    // Offsets are counted in samples, not bytes; std::visit supplies the type matching the colour.
    // A 100-pixel Rgb16 row has 300 samples and occupies 600 bytes.
    std::expected<PictureSamples, CodecError> read_stored() {
        const ColourTypeInfo info = colour_type_info(header_.colour);
        const std::size_t row_samples = header_.width * info.channels;
        PictureSamples samples = make_samples(header_.colour, row_samples * header_.height);
        const bool ok = std::visit(
            [&](auto& out) {
                using T = typename std::decay_t<decltype(out)>::value_type;
                if (tiled_) return read_tiles(out.data(), row_samples);
                if (!separate_) {
                    for (std::uint32_t y = 0; y < header_.height; ++y)
                        if (TIFFReadScanline(tif_, out.data() + y * row_samples, y, 0) < 0) return false;
                    return true;
                }
                // Plane after plane: compressed strips are read in order only.
                std::vector<T> plane(header_.width);
                for (std::uint16_t s = 0; s < samples_; ++s)
                    for (std::uint32_t y = 0; y < header_.height; ++y) {
                        if (TIFFReadScanline(tif_, plane.data(), y, s) < 0) return false;
                        T* row = out.data() + y * row_samples;
                        // Spreads one plane's row over the interleaved pixels: with 3 samples,
                        // plane 1 at x = 2 lands in row[7].
                        for (std::size_t x = 0; x < header_.width; ++x) row[x * samples_ + s] = plane[x];
                    }
                return true;
            },
            samples);
        if (!ok) return std::unexpected(failure());
        return samples;
    }

    std::expected<PictureSamples, CodecError> read_rendered() {
        const std::size_t pixels = header_.width * header_.height;
        std::vector<std::uint8_t> rgba(pixels * 4);
        // The raster's 32-bit words hold R, G, B, A from the low byte up: on a little-endian
        // machine these are the bytes in order.
        static_assert(std::endian::native == std::endian::little);
        // Top-left orientation puts the first row first, as the callers of read_stored also get
        // it. The final 0 tells libtiff not to stop at the first decoding error.
        if (TIFFReadRGBAImageOriented(tif_, static_cast<std::uint32_t>(header_.width),
                                      static_cast<std::uint32_t>(header_.height),
                                      reinterpret_cast<std::uint32_t*>(rgba.data()),
                                      ORIENTATION_TOPLEFT, 0) != 1)
            return std::unexpected(failure());
        if (header_.colour == ColourType::Rgba8) {
            unpremultiply_rgba8(rgba);  // libtiff hands alpha over premultiplied
            return rgba;
        }
        // Packs RGBA to RGB in place. Source and target overlap for the first pixels (bytes 4-6 go
        // to 3-5), so memmove is needed, and going upwards never overwrites a pixel still to be
        // read.
        for (std::size_t i = 0; i < pixels; ++i) std::memmove(&rgba[i * 3], &rgba[i * 4], 3);
        rgba.resize(pixels * 3);
        return rgba;
    }

    // Interleaved tiles, each copied into place clipped to the picture. Tiles larger than the
    // picture (rounded up to the 16 that tiles come in) are refused before their buffer is made.
    template <class T>
    bool read_tiles(T* out, std::size_t row_samples) {
        std::uint32_t tile_width = 0, tile_height = 0;
        TIFFGetField(tif_, TIFFTAG_TILEWIDTH, &tile_width);
        TIFFGetField(tif_, TIFFTAG_TILELENGTH, &tile_height);
        // A side of 100 rounds up to 112, so a 112-wide tile passes and a 128-wide one fails.
        // Refusing 0 also keeps the loops below advancing.
        auto fits = [](std::uint64_t tile, std::uint64_t side) { return tile >= 1 && tile <= (side + 15) / 16 * 16; };
        if (!fits(tile_width, header_.width) || !fits(tile_height, header_.height)) {
            memory_.message = "TIFF: tiles larger than the picture";
            return false;
        }
        const std::size_t tile_row = std::size_t{tile_width} * samples_;
        std::vector<T> tile(tile_row * tile_height);
        // libtiff writes its own idea of a tile's size, so the buffer computed from the tags has
        // to be at least that large.
        if (static_cast<std::uint64_t>(TIFFTileSize64(tif_)) > tile.size() * sizeof(T)) return false;
        for (std::uint32_t y0 = 0; y0 < header_.height; y0 += tile_height)
            for (std::uint32_t x0 = 0; x0 < header_.width; x0 += tile_width) {
                if (TIFFReadTile(tif_, tile.data(), x0, y0, 0, 0) < 0) return false;
                // Edge tiles are stored full size but only partly used: in a 100-pixel row with
                // 64-pixel tiles, the second starts at 64 and contributes 36.
                const std::size_t w = std::min<std::size_t>(tile_width, header_.width - x0);
                const std::size_t h = std::min<std::size_t>(tile_height, header_.height - y0);
                // Source rows step by the full tile width, target rows by the picture width.
                for (std::size_t y = 0; y < h; ++y)
                    std::copy_n(tile.data() + y * tile_row, w * samples_, out + (y0 + y) * row_samples + x0 * samples_);
            }
        return true;
    }

    Memory memory_;
    TIFF* tif_ = nullptr;
    DecoderHeader header_;
    bool rendered_ = false;
    bool tiled_ = false;
    bool separate_ = false;
    std::uint16_t samples_ = 1;
};

}  // namespace

// The decoder is placed on the heap before it is opened, so the address libtiff holds stays valid
// when the pointer is returned. The input isn't copied and must outlive the decoder.
DecoderResult open_tiff_decoder(std::span<const std::uint8_t> bytes) {
    auto decoder = std::make_unique<TiffDecoder>(bytes);
    if (auto opened = decoder->open(); !opened) return std::unexpected(opened.error());
    return decoder;
}

}  // namespace media::still
