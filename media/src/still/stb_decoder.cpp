// BMP and Targa through stb_image: 8-bit gray, gray-alpha, RGB or RGBA as the file declares
// them.

#include <stb_image.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "image_decoder.hpp"

namespace media::still {
namespace {

CodecError stb_error() {
    const char* reason = stbi_failure_reason();
    const std::string text = reason ? reason : "unknown error";
    if (text == "outofmem") return {CodecFailure::Limits, text};
    return {CodecFailure::Decoding, "stb_image: " + text};
}

std::uint32_t le(std::span<const std::uint8_t> b, std::size_t at, int n) {
    std::uint32_t v = 0;
    for (int i = n; i-- > 0;) v = v << 8 | b[at + i];
    return v;
}

// stb_image reads past the end of a BMP as zeros. Uncompressed and bit-field BMPs declare where
// their rows end: a file shorter than that is cut off.
bool bmp_cut_off(std::span<const std::uint8_t> b) {
    if (b.size() < 34 || b[0] != 'B' || b[1] != 'M' || le(b, 14, 4) < 40) return false;
    const std::uint32_t compression = le(b, 30, 4);
    if (compression != 0 && compression != 3) return false;
    const std::uint64_t width = le(b, 18, 4);
    const auto height = static_cast<std::int32_t>(le(b, 22, 4));
    const std::uint64_t stride = (width * le(b, 28, 2) + 31) / 32 * 4;
    const auto rows = static_cast<std::uint64_t>(std::abs(std::int64_t{height}));  // negative: top-down
    return le(b, 10, 4) + stride * rows > b.size();
}

// stb_image also reads past the end of a Targa as zeros, after allocating the declared size. The
// pixels of an uncompressed one, or the packets of a run-length one, must end within the file.
bool tga_cut_off(std::span<const std::uint8_t> b) {
    if (b.size() < 18) return false;  // stb_image refuses it
    const std::uint64_t bytes_per_pixel = (b[16] + 7u) / 8;
    if (bytes_per_pixel == 0) return false;
    std::uint64_t at = 18 + b[0];
    if (b[1] != 0) at += le(b, 3, 2) + std::uint64_t{le(b, 5, 2)} * ((b[7] + 7u) / 8);
    const std::uint64_t pixels = std::uint64_t{le(b, 12, 2)} * le(b, 14, 2);
    if (b[2] < 8) return at + pixels * bytes_per_pixel > b.size();
    for (std::uint64_t done = 0; done < pixels; ) {
        if (at >= b.size()) return true;
        const std::uint8_t packet = b[at++];
        const std::uint64_t count = (packet & 0x7fu) + 1;
        at += (packet & 0x80u ? 1 : count) * bytes_per_pixel;
        done += count;
    }
    return at > b.size();
}

class StbDecoder final : public ImageDecoder {
public:
    StbDecoder(std::span<const std::uint8_t> bytes, bool targa) : bytes_(bytes), targa_(targa) {}

    std::expected<void, CodecError> open() {
        if (bytes_.size() > 0x7fffffff)
            return std::unexpected(CodecError{CodecFailure::Limits, "file too large"});
        int w = 0, h = 0, comp = 0;
        if (stbi_info_from_memory(bytes_.data(), size(), &w, &h, &comp) != 1)
            return std::unexpected(stb_error());
        static constexpr ColourType types[] = {ColourType::L8, ColourType::La8, ColourType::Rgb8,
                                               ColourType::Rgba8};
        if (comp < 1 || comp > 4)
            return std::unexpected(CodecError{CodecFailure::Unsupported, "channel count"});
        header_ = {static_cast<std::uint64_t>(w), static_cast<std::uint64_t>(h),
                   types[comp - 1]};
        return {};
    }

    DecoderHeader header() const override { return header_; }

    PictureMetadata metadata() override { return {}; }

    std::expected<PictureSamples, CodecError> read_pixels() override {
        const ColourTypeInfo info = colour_type_info(header_.colour);
        const int wanted = static_cast<int>(info.channels);
        int w = 0, h = 0, comp = 0;
        const std::size_t count = header_.width * header_.height * info.channels;
        if (targa_ ? tga_cut_off(bytes_) : bmp_cut_off(bytes_))
            return std::unexpected(CodecError{CodecFailure::Decoding,
                                              targa_ ? "TGA: the file ends early" : "BMP: the file ends early"});
        std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> pixels(
            stbi_load_from_memory(bytes_.data(), size(), &w, &h, &comp, wanted), stbi_image_free);
        if (!pixels) return std::unexpected(stb_error());
        return std::vector<std::uint8_t>(pixels.get(), pixels.get() + count);
    }

private:
    int size() const { return static_cast<int>(bytes_.size()); }

    std::span<const std::uint8_t> bytes_;
    bool targa_;
    DecoderHeader header_;
};

}  // namespace

DecoderResult open_stb_decoder(std::span<const std::uint8_t> bytes, bool targa) {
    auto decoder = std::make_unique<StbDecoder>(bytes, targa);
    if (auto opened = decoder->open(); !opened) return std::unexpected(opened.error());
    return decoder;
}

}  // namespace media::still
