#pragma once
// Rendering a scene into pixels (the same drawing the live window does), PNG files of the
// result, and the tolerant comparison of two renders that golden images use.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/ui/color.hpp"
#include "platform/ui/geometry.hpp"
#include "platform/ui/scene.hpp"

namespace platform::ui {

struct Rgba8 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Rgba8&, const Rgba8&) = default;
};

// Device pixels, premultiplied BGRA rows.
struct Pixmap {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> bgra;
    // The pixel at (x, y), un-premultiplied.
    Rgba8 pixel(std::uint32_t x, std::uint32_t y) const;
};

// Draws the scene onto a canvas of the logical size times scale, cleared to `clear` first.
Pixmap render_scene(const Scene& scene, Size logical, float scale, Hsla clear);

std::expected<void, std::string> write_png(const Pixmap& pixmap, const std::filesystem::path& path);
std::expected<Pixmap, std::string> read_png(const std::filesystem::path& path);

struct PixmapDifference {
    bool same_size = false;
    std::uint64_t differing = 0;  // pixels with a channel off by more than the tolerance
    std::uint8_t largest = 0;     // the largest channel difference seen
};
PixmapDifference compare(const Pixmap& a, const Pixmap& b, std::uint8_t tolerance);
// Golden-image match: the sizes agree and at most 0.1 % of the pixels differ by more than
// 2/255 in a channel.
bool matches_golden(const Pixmap& actual, const Pixmap& golden);

}  // namespace platform::ui
