#pragma once
// The monitor's canvas: each paint of the window draws the monitor pass into a GPU target and
// hands the window what to show. Shared surfaces (three textures the window composites without
// a copy, drawn one while another shows) are tried first; at the first failure to make them
// the canvas reads its frames back for good, at most 1280 pixels wide and one read-back at a
// time. A live resize makes no new surfaces until three draws in a row ask for one size or
// 250 ms have passed.
//
// A canvas is drawn on the UI thread only; the GPU's callbacks only set the done flags and map
// states that the next draw reads. Log records go to "canvas::surface".

#include <chrono>
#include <concepts>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "canvas/surface/monitor.hpp"
#include "gpu/readback.hpp"
#include "gpu/shared_surface.hpp"
#include "platform/ui/image.hpp"

namespace platform::ui {
class Window;
}

namespace canvas::surface {

// What the window shows after a draw.
struct CanvasOutput {
    enum class Kind : std::uint8_t { Shared, Image, Nothing };
    Kind kind = Kind::Nothing;
    // For Shared.
    std::optional<gpu::SharedSurface> surface;
    // For Image; premultiplied.
    std::shared_ptr<const platform::ui::Image> image;
};

// Makes the shared surfaces; the platform's refuses on every device here.
class SurfaceFactory {
  public:
    virtual ~SurfaceFactory() = default;
    virtual std::expected<gpu::SharedSurface, gpu::SharedSurfaceError> create(
        const gpu::GpuDevice& device, std::uint32_t width, std::uint32_t height,
        bool linear) = 0;
};
// gpu::create_shared_surface.
std::shared_ptr<SurfaceFactory> platform_surface_factory();

using MonotonicClock = std::function<std::chrono::steady_clock::time_point()>;

enum class CanvasMode : std::uint8_t { NotCreated, SharedSurfaces, ReadBack, Off };

// The canvas without its view: it reads frames through a LatestFrame.
class CanvasCore {
  public:
    explicit CanvasCore(LatestFrame latest_frame,
                        std::shared_ptr<SurfaceFactory> surfaces = platform_surface_factory(),
                        MonotonicClock clock = std::chrono::steady_clock::now);
    ~CanvasCore();
    CanvasCore(const CanvasCore&) = delete;
    CanvasCore& operator=(const CanvasCore&) = delete;

    // Draws for a target of width x height pixels at `scale` pixels per point; calls
    // `request_frame` when more drawing is pending.
    CanvasOutput draw(const gpu::GpuDevice& device, std::uint32_t width, std::uint32_t height,
                      double scale, const std::function<void()>& request_frame);

    // The background with alpha 1; marks the canvas dirty.
    void set_background(float red, float green, float blue);
    // While on, every draw draws and asks for the next frame; marks the canvas dirty.
    void set_continuous(bool on);
    void mark_dirty() { dirty_ = true; }
    // Shared surfaces in linear light at half precision instead of 8-bit sRGB.
    void set_float_surfaces(bool on) { float_surfaces_ = on; }
    // From now on draws do nothing.
    void turn_off();

    CanvasMode mode() const { return mode_; }
    bool dirty() const { return dirty_; }
    // Submitted draws, in either way.
    std::uint64_t frames_drawn() const { return frames_drawn_; }
    // Frames uploaded by the monitor pass.
    std::uint64_t uploads() const { return monitor_ ? monitor_->uploads() : 0; }

  private:
    struct SurfaceSet {
        gpu::SurfaceRing ring;
        std::uint32_t width = 0;
        std::uint32_t height = 0;
    };
    struct PendingResize {
        std::chrono::steady_clock::time_point first_seen;
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        std::uint32_t count = 0;
    };
    struct InFlight {
        platform::gpu::Buffer buffer;
        gpu::MapStatus status;
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        std::uint32_t bytes_per_row = 0;
    };
    struct ReadBack {
        std::optional<platform::gpu::Texture> fallback;
        std::optional<InFlight> in_flight;
        std::shared_ptr<const platform::ui::Image> latest;
        std::vector<std::shared_ptr<const platform::ui::Image>> to_release;
    };

    MonitorState& monitor(const gpu::GpuDevice& device);
    // False when the set could not be made and the canvas now reads back.
    bool make_set(const gpu::GpuDevice& device, std::uint32_t width, std::uint32_t height);
    // Makes, keeps or (while a resize settles) holds on to the surface set; true when the
    // current set has the requested size.
    bool choose_set(const gpu::GpuDevice& device, std::uint32_t width, std::uint32_t height);
    // `drawable`: the current set has the requested size.
    CanvasOutput draw_shared(const gpu::GpuDevice& device, std::uint32_t width,
                             std::uint32_t height, double scale,
                             const std::function<void()>& request_frame, bool drawable);
    CanvasOutput draw_read_back(const gpu::GpuDevice& device, std::uint32_t width,
                                std::uint32_t height, double scale,
                                const std::function<void()>& request_frame);
    void collect_read_back();

    LatestFrame latest_frame_;
    std::shared_ptr<SurfaceFactory> surfaces_;
    MonotonicClock clock_;
    std::optional<MonitorState> monitor_;
    std::array<float, 4> background_{0, 0, 0, 1};

    CanvasMode mode_ = CanvasMode::NotCreated;
    std::optional<SurfaceSet> current_;
    std::optional<SurfaceSet> previous_;
    std::optional<PendingResize> pending_;
    ReadBack read_back_;
    std::uint64_t frames_drawn_ = 0;
    bool dirty_ = true;
    bool continuous_ = false;
    bool float_surfaces_ = false;
};

// A view the canvas can show: it hands out its latest frame.
template <class V>
concept FrameViewLike = requires(const V& view) {
    { view.latest_frame() } -> std::same_as<std::optional<CanvasFrame>>;
};

// The canvas over a view, such as the monitor's frame view.
template <FrameViewLike View>
class GpuCanvas {
  public:
    explicit GpuCanvas(View view,
                       std::shared_ptr<SurfaceFactory> surfaces = platform_surface_factory(),
                       MonotonicClock clock = std::chrono::steady_clock::now)
        : view_(std::move(view)),
          core_([this] { return view_.latest_frame(); }, std::move(surfaces), std::move(clock)) {}
    GpuCanvas(const GpuCanvas&) = delete;
    GpuCanvas& operator=(const GpuCanvas&) = delete;

    CanvasOutput draw(const gpu::GpuDevice& device, std::uint32_t width, std::uint32_t height,
                      double scale, platform::ui::Window& window);
    CanvasOutput draw(const gpu::GpuDevice& device, std::uint32_t width, std::uint32_t height,
                      double scale, const std::function<void()>& request_frame) {
        return core_.draw(device, width, height, scale, request_frame);
    }

    View& view() { return view_; }
    CanvasCore& core() { return core_; }
    const CanvasCore& core() const { return core_; }

  private:
    View view_;
    CanvasCore core_;
};

// Asks the window for another frame.
void request_window_frame(platform::ui::Window& window);

template <FrameViewLike View>
CanvasOutput GpuCanvas<View>::draw(const gpu::GpuDevice& device, std::uint32_t width,
                                   std::uint32_t height, double scale,
                                   platform::ui::Window& window) {
    return core_.draw(device, width, height, scale, [&window] { request_window_frame(window); });
}

}  // namespace canvas::surface
