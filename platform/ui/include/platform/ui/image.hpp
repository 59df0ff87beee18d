#pragma once
// Images from pixel buffers. Each image gets a process-wide unique id at creation and is
// shared; its pixels are held once as premultiplied 32-bit BGRA (the renderer's native form).

#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace platform::ui {

enum class ObjectFit { Fill, Cover, Contain };

class Image {
public:
    // Rows of width × 4 bytes, tightly packed. The size must match the buffer.
    static std::expected<std::shared_ptr<const Image>, std::string> from_bgra8(
        std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> pixels,
        bool premultiplied);
    static std::expected<std::shared_ptr<const Image>, std::string> from_rgba8(
        std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> pixels,
        bool premultiplied);

    std::uint64_t id() const { return id_; }
    std::uint32_t width() const { return width_; }
    std::uint32_t height() const { return height_; }
    // Premultiplied B, G, R, A bytes per pixel.
    const std::vector<std::uint8_t>& bgra() const { return pixels_; }

    Image(std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t> bgra_premultiplied);

private:
    std::uint64_t id_;
    std::uint32_t width_;
    std::uint32_t height_;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace platform::ui
