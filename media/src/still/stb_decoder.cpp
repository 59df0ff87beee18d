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

class StbDecoder final : public ImageDecoder {
public:
    explicit StbDecoder(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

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
        std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> pixels(
            stbi_load_from_memory(bytes_.data(), size(), &w, &h, &comp, wanted), stbi_image_free);
        if (!pixels) return std::unexpected(stb_error());
        return std::vector<std::uint8_t>(pixels.get(), pixels.get() + count);
    }

private:
    int size() const { return static_cast<int>(bytes_.size()); }

    std::span<const std::uint8_t> bytes_;
    DecoderHeader header_;
};

}  // namespace

DecoderResult open_stb_decoder(std::span<const std::uint8_t> bytes) {
    auto decoder = std::make_unique<StbDecoder>(bytes);
    if (auto opened = decoder->open(); !opened) return std::unexpected(opened.error());
    return decoder;
}

}  // namespace media::still
