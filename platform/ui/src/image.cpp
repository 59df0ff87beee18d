#include "platform/ui/image.hpp"

#include <atomic>

namespace platform::ui {

namespace {

std::atomic<std::uint64_t> next_image_id{1};

std::expected<std::shared_ptr<const Image>, std::string> convert(
    std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> pixels,
    bool premultiplied, bool swap_red_blue) {
    const std::uint64_t expected = std::uint64_t(width) * height * 4;
    if (pixels.size() != expected) {
        return std::unexpected("image buffer of " + std::to_string(pixels.size()) +
                               " bytes does not hold " + std::to_string(width) + "x" +
                               std::to_string(height) + " pixels");
    }
    std::vector<std::uint8_t> out(pixels.begin(), pixels.end());
    for (std::size_t i = 0; i < out.size(); i += 4) {
        if (swap_red_blue) std::swap(out[i], out[i + 2]);
        if (!premultiplied) {
            const unsigned a = out[i + 3];
            for (int c = 0; c < 3; ++c) out[i + c] = static_cast<std::uint8_t>((out[i + c] * a + 127) / 255);
        }
    }
    return std::make_shared<const Image>(width, height, std::move(out));
}

}  // namespace

Image::Image(std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t> bgra)
    : id_(next_image_id.fetch_add(1)), width_(width), height_(height), pixels_(std::move(bgra)) {}

std::expected<std::shared_ptr<const Image>, std::string> Image::from_bgra8(
    std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> pixels,
    bool premultiplied) {
    return convert(width, height, pixels, premultiplied, false);
}

std::expected<std::shared_ptr<const Image>, std::string> Image::from_rgba8(
    std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> pixels,
    bool premultiplied) {
    return convert(width, height, pixels, premultiplied, true);
}

}  // namespace platform::ui
