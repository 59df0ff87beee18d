#pragma once
// Rendering a scene into pixels (the same drawing the live window does), PNG files of the
// result, and the tolerant comparison of two renders that golden images use.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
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
// Primitives that touch none of its pixels are skipped.
Pixmap render_scene(const Scene& scene, Size logical, float scale, Hsla clear);

// Draws the device columns [x0, x1) of the scene's picture into `pixels`, over what they hold,
// as render_scene draws them onto a canvas of the pixmap's size cleared to transparent black
// when the columns hold zeroes; the other columns stay as they are. Pictures resampled across x0
// or x1, and fills reaching past the pixmap (which the raster engine cuts to the columns with a
// rounding of its own), may come out a step off in a few pixels. Calls on disjoint columns of
// one pixmap may run at once.
void render_scene_columns(const Scene& scene, float scale, Pixmap& pixels, std::int32_t x0,
                          std::int32_t x1);

// Runs the jobs side by side on the raster's worker threads and returns once all have run; the
// first exception a job throws is thrown again here. A scene drawn in a job fills its pixels on
// that thread alone: drawn from any other thread, the raster hands each fill of more than a few
// dozen spans to those workers and waits for them, which costs more than a small fill itself.
void run_raster_jobs(std::span<const std::function<void()>> jobs);

// Draws the frames of one window into a canvas it keeps: after the first frame (or a change of
// size, scale or clear colour) only the pixels where the new scene can differ from the last
// are drawn again, from the primitives that touch them, in column strips side by side on the
// raster's threads; the picture equals render_scene's.
class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;

    const Pixmap& render(const Scene& scene, Size logical, float scale, Hsla clear);
    // The next render draws every pixel again.
    void invalidate();
    // The device pixels the last render drew again, and the rectangle around them.
    std::uint64_t repainted_pixels() const { return repainted_; }
    Bounds repainted_bounds() const { return repainted_bounds_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::uint64_t repainted_ = 0;
    Bounds repainted_bounds_;
};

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
