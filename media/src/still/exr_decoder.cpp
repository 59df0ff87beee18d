// OpenEXR through its library: every picture as 32-bit float RGB or RGBA (luminance and chroma
// pictures converted by the library), read one scan line at a time. The header is read on its
// own first, so that no line tables are built before the size has been checked.

#include <ImfArray.h>
#include <ImfChannelList.h>
#include <ImfHeader.h>
#include <ImfIO.h>
#include <ImfRgbaFile.h>
#include <ImfVersion.h>

#include <cstring>
#include <exception>
#include <new>
#include <string>

#include "image_decoder.hpp"

namespace media::still {
namespace {

// Lets OpenEXR read from a byte span it does not own; the bytes must outlive the stream. at_ never
// passes the end, which keeps the subtraction in read() from wrapping.
class MemoryStream final : public Imf::IStream {
public:
    explicit MemoryStream(std::span<const std::uint8_t> bytes) : Imf::IStream("memory"), bytes_(bytes) {}

    bool read(char c[], int n) override {
        // A short read must throw, as the interface has no other way to report it: the returned
        // bool only tells whether bytes remain afterwards.
        if (n < 0 || bytes_.size() - at_ < static_cast<std::size_t>(n))
            throw std::runtime_error("the file ends early");
        std::memcpy(c, bytes_.data() + at_, static_cast<std::size_t>(n));
        at_ += static_cast<std::size_t>(n);
        return at_ < bytes_.size();
    }
    std::uint64_t tellg() override { return at_; }
    // A position past the end is clamped to it, so the error appears at the next read of a byte or
    // more.
    void seekg(std::uint64_t pos) override { at_ = std::min<std::uint64_t>(pos, bytes_.size()); }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

// Running out of memory is reported as a limit, so that callers can tell it from a damaged file.
CodecError exr_error(const std::exception& e) {
    if (dynamic_cast<const std::bad_alloc*>(&e) != nullptr) return {CodecFailure::Limits, "out of memory"};
    return {CodecFailure::Decoding, std::string("OpenEXR: ") + e.what()};
}

// open() must succeed before header() or read_pixels() is of use, since it fills header_. Both
// passes over the file build their own stream from bytes_, so neither depends on where the other
// stopped.
class ExrDecoder final : public ImageDecoder {
public:
    explicit ExrDecoder(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::expected<void, CodecError> open() {
        try {
            MemoryStream stream(bytes_);
            // The first eight bytes are the magic number and the version. Header::readFrom expects
            // the stream to stand just after them and takes the version as an argument.
            char magic[8];
            stream.read(magic, 8);
            if (!Imf::isImfMagic(magic))
                return std::unexpected(CodecError{CodecFailure::Decoding, "OpenEXR: not an OpenEXR file"});
            Imf::Header header;
            int version = 0;
            std::memcpy(&version, magic + 4, 4);
            header.readFrom(stream, version);
            const Imath::Box2i window = header.dataWindow();
            // Both window corners are inclusive and may be negative: -5 to 4 is 10 pixels wide.
            // The sum is done in 64 bits because the span of two ints can overflow an int.
            const std::int64_t w = std::int64_t{window.max.x} - window.min.x + 1;
            const std::int64_t h = std::int64_t{window.max.y} - window.min.y + 1;
            // An inverted window gives a negative size, which becomes 0 instead of a huge unsigned
            // number.
            header_ = {static_cast<std::uint64_t>(std::max<std::int64_t>(w, 0)),
                       static_cast<std::uint64_t>(std::max<std::int64_t>(h, 0)),
                       header.channels().findChannel("A") ? ColourType::Rgba32F : ColourType::Rgb32F};
        } catch (const std::exception& e) {
            return std::unexpected(exr_error(e));
        }
        return {};
    }

    DecoderHeader header() const override { return header_; }

    PictureMetadata metadata() override { return {}; }

    std::expected<PictureSamples, CodecError> read_pixels() override {
        // The channel count follows the header, so alpha is stored only where open() found an A
        // channel.
        const unsigned channels = colour_type_info(header_.colour).channels;
        try {
            MemoryStream stream(bytes_);
            Imf::RgbaInputFile file(stream, 1);
            const Imath::Box2i window = file.dataWindow();
            const std::size_t width = header_.width;
            std::vector<float> samples(width * header_.height * channels);
            // One row is reused for all scan lines; the library fills it with half floats, which
            // are widened on the way to samples.
            std::vector<Imf::Rgba> row(width);
            for (int y = window.min.y; y <= window.max.y; ++y) {
                // The frame buffer is addressed by absolute coordinates: shift it so that
                // (min.x, y) lands on the row's first pixel.
                const std::ptrdiff_t shift = -static_cast<std::ptrdiff_t>(window.min.x) -
                                             static_cast<std::ptrdiff_t>(y) * static_cast<std::ptrdiff_t>(width);
                // The library finds a pixel at base + x + y * width. With min.x = -5, width 10 and
                // y = 3 the shift is -25, and pixel (-5, 3) lands at -25 - 5 + 30 = 0.
                file.setFrameBuffer(row.data() + shift, 1, width);
                file.readPixels(y);
                // The output starts at row 0 whatever the window's first line, hence y -
                // window.min.y.
                float* out = samples.data() + static_cast<std::size_t>(y - window.min.y) * width * channels;
                for (std::size_t x = 0; x < width; ++x) {
                    out[x * channels] = row[x].r;
                    out[x * channels + 1] = row[x].g;
                    out[x * channels + 2] = row[x].b;
                    if (channels == 4) out[x * channels + 3] = row[x].a;
                }
            }
            return samples;
        } catch (const std::exception& e) {
            return std::unexpected(exr_error(e));
        }
    }

private:
    std::span<const std::uint8_t> bytes_;
    DecoderHeader header_;
};

}  // namespace

DecoderResult open_exr_decoder(std::span<const std::uint8_t> bytes) {
    auto decoder = std::make_unique<ExrDecoder>(bytes);
    if (auto opened = decoder->open(); !opened) return std::unexpected(opened.error());
    return decoder;
}

}  // namespace media::still
