/*
 * Draws the monitor picture into surfaces the window can show, by one of two routes. The preferred
 * route renders into a ring of shared surfaces; if one cannot be created, the core switches to
 * rendering a smaller texture and copying it back into an image. Both routes work across several
 * draws: a call submits GPU work, asks for another frame, and a later call returns the result.
 * dirty_ records that a new picture is wanted and is cleared only once one has been submitted, so
 * a draw that finds no room loses nothing.
 */
#include "canvas/surface/gpu_canvas.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/log.hpp"
#include "platform/ui/window.hpp"

namespace canvas::surface {

namespace pg = platform::gpu;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::string_view log_target = "canvas::surface";
constexpr std::uint32_t surfaces_per_set = 3;
// The longest a size that keeps changing can put off a new surface set.
constexpr auto resize_wait = std::chrono::milliseconds(250);
constexpr double read_back_width = 1280;

class PlatformSurfaces final : public SurfaceFactory {
  public:
    std::expected<gpu::SharedSurface, gpu::SharedSurfaceError> create(
        const gpu::GpuDevice& device, std::uint32_t width, std::uint32_t height,
        bool linear) override {
        return gpu::create_shared_surface(device, width, height, linear);
    }
};

void log_canvas_message(spdlog::level::level_enum level, std::string_view text) {
    base::log_record(level, log_target, "canvas: " + std::string(text));
}

std::uint32_t scaled_side(std::uint32_t side, double q) {
    return static_cast<std::uint32_t>(std::max(1.0, std::round(double(side) * q)));
}

CanvasOutput shared_output(gpu::SharedSurface surface) {
    return {CanvasOutput::Kind::Shared, std::move(surface), nullptr};
}

}  // namespace

// One factory serves all callers; the static is built on the first call, and the language makes
// that initialisation thread-safe.
std::shared_ptr<SurfaceFactory> platform_surface_factory() {
    static const auto factory = std::make_shared<PlatformSurfaces>();
    return factory;
}

void request_window_frame(platform::ui::Window& window) {
    window.request_animation_frame();
}

CanvasCore::CanvasCore(LatestFrame latest_frame, std::shared_ptr<SurfaceFactory> surfaces,
                       MonotonicClock clock)
    : latest_frame_(std::move(latest_frame)),
      surfaces_(std::move(surfaces)),
      clock_(std::move(clock)) {}

CanvasCore::~CanvasCore() = default;

void CanvasCore::set_background(float red, float green, float blue) {
    background_ = {red, green, blue, 1};
    // A monitor that does not exist yet picks the colour up from background_ when it is built.
    if (monitor_) monitor_->background = background_;
    dirty_ = true;
}

void CanvasCore::set_continuous(bool on) {
    continuous_ = on;
    dirty_ = true;
}

void CanvasCore::turn_off() {
    mode_ = CanvasMode::Off;
    current_.reset();
    previous_.reset();
    pending_.reset();
    read_back_ = {};
}

// Builds the monitor at the first drawing, with the background set up to then. Later calls return
// the same one and do not look at their device argument.
MonitorState& CanvasCore::monitor(const gpu::GpuDevice& device) {
    if (!monitor_) {
        monitor_.emplace(device, latest_frame_);
        monitor_->background = background_;
    }
    return *monitor_;
}

CanvasOutput CanvasCore::draw(const gpu::GpuDevice& device, std::uint32_t width,
                              std::uint32_t height, double scale,
                              const std::function<void()>& request_frame) {
    if (mode_ == CanvasMode::Off) return {};
    if (mode_ != CanvasMode::ReadBack) {
        const bool drawable = choose_set(device, width, height);
        // The mode is tested again because choose_set may just have failed to make surfaces and
        // changed it to ReadBack, in which case this same call goes on to the read-back route.
        if (mode_ == CanvasMode::SharedSurfaces)
            return draw_shared(device, width, height, scale, request_frame, drawable);
    }
    return draw_read_back(device, width, height, scale, request_frame);
}

// Tells whether the current set fits the wanted size, so that it may be drawn into. A new size is
// not built at once: during a window resize that would allocate a whole set for nearly every
// frame. It is built after being repeated over several draws, or when resize_wait has passed. Past
// the first line a current set must exist, which SharedSurfaces mode guarantees.
bool CanvasCore::choose_set(const gpu::GpuDevice& device, std::uint32_t width,
                            std::uint32_t height) {
    if (mode_ == CanvasMode::NotCreated) return make_set(device, width, height);
    if (current_->width == width && current_->height == height) {
        pending_.reset();
        return true;
    }
    const Clock::time_point now = clock_();
    bool make = false;
    if (!pending_) {
        pending_ = PendingResize{now, width, height, 1};
    } else if (pending_->width == width && pending_->height == height) {
        make = ++pending_->count > 2;
    } else {
        // first_seen stays as it was, so a drag that never settles still gets a new set every
        // resize_wait or so.
        pending_->width = width;
        pending_->height = height;
        pending_->count = 0;
    }
    if (now >= pending_->first_seen && now - pending_->first_seen >= resize_wait) make = true;
    return make ? make_set(device, width, height) : false;
}

// Replaces the current set only when every surface of the new one was created. After a failure the
// surfaces made so far go away with the local set, both older sets are dropped, and the core stays
// on read-back with dirty_ raised so that the fallback draws.
bool CanvasCore::make_set(const gpu::GpuDevice& device, std::uint32_t width,
                          std::uint32_t height) {
    pending_.reset();
    SurfaceSet set;
    set.width = width;
    set.height = height;
    for (std::uint32_t i = 0; i < surfaces_per_set; ++i) {
        auto surface = surfaces_->create(device, width, height, float_surfaces_);
        if (!surface) {
            log_canvas_message(spdlog::level::warn,
                               "Tier B unavailable, reading back instead: " +
                                   surface.error().text());
            current_.reset();
            previous_.reset();
            mode_ = CanvasMode::ReadBack;
            read_back_ = {};
            dirty_ = true;
            return false;
        }
        gpu::SurfaceSlot slot;
        slot.surface = std::move(*surface);
        set.ring.slots.push_back(std::move(slot));
    }
    // The set being replaced is kept because the new ring has nothing finished to show yet;
    // draw_shared falls back on it until then. A moved-from optional still counts as filled, so
    // current_ is assigned right after.
    previous_.reset();
    if (current_) previous_ = std::move(current_);
    current_ = std::move(set);
    mode_ = CanvasMode::SharedSurfaces;
    return true;
}

CanvasOutput CanvasCore::draw_shared(const gpu::GpuDevice& device, std::uint32_t width,
                                     std::uint32_t height, double scale,
                                     const std::function<void()>& request_frame, bool drawable) {
    // Taken before drawing, so the picture submitted below is returned by a later call at the
    // earliest.
    std::optional<gpu::SharedSurface> presented = current_->ring.acquire_latest(device);
    // A waiting resize is only counted and timed inside draw, so without further frames it would
    // never settle.
    if (pending_) request_frame();

    if (dirty_ || continuous_) {
        auto& slots = current_->ring.slots;
        const auto free = std::find_if(slots.begin(), slots.end(), [](const gpu::SurfaceSlot& s) {
            return s.state == gpu::SlotState::Free;
        });
        // With a wrong-sized set or no free slot nothing is drawn; dirty_ stays up and the request
        // further down brings another try.
        if (drawable && free != slots.end()) {
            const bool linear = float_surfaces_;
            pg::CommandEncoder encoder = device.device.create_command_encoder("surface frame");
            // The target format has to agree with the linear flag that make_set passed when it
            // created the surfaces.
            monitor(device).draw(encoder, {free->surface.texture, width, height, scale,
                                           linear ? pg::TextureFormat::Rgba16Float
                                                  : pg::TextureFormat::Bgra8Unorm,
                                           linear});
            device.queue.submit({std::move(encoder).finish()});
            free->state = gpu::SlotState::Submitted;
            free->submitted_seq = ++current_->ring.sequence;
            free->done->store(0);
            // The callback owns a copy of the done handle instead of pointing at the slot, since
            // the set may be replaced before the GPU finishes.
            device.queue.on_submitted_work_done([done = free->done] { done->store(1); });
            dirty_ = false;
            ++frames_drawn_;
        }
    }

    const auto& slots = current_->ring.slots;
    const bool in_flight = std::any_of(slots.begin(), slots.end(), [](const gpu::SurfaceSlot& s) {
        return s.state == gpu::SlotState::Submitted;
    });
    if (in_flight || dirty_ || continuous_) request_frame();

    if (presented) {
        // The new set has shown its first picture, so the old one is no longer needed.
        previous_.reset();
        return shared_output(std::move(*presented));
    }
    if (previous_)
        if (auto old = previous_->ring.acquire_latest(device)) return shared_output(std::move(*old));
    return {};
}

// Turns a finished read-back into the latest image; the caller makes sure one is in flight. While
// the map is pending nothing changes. Each failure clears the flight, which lets the next picture
// start, and leaves the previous image on show.
void CanvasCore::collect_read_back() {
    InFlight& flight = *read_back_.in_flight;
    const std::uint8_t state = flight.status->load();
    if (state == gpu::MapPending) return;
    if (state == gpu::MapFailed) {
        log_canvas_message(spdlog::level::err, "the buffer could not be mapped");
        read_back_.in_flight.reset();
        return;
    }
    const std::span<const std::byte> mapped = flight.buffer.mapped_range();
    const std::uint64_t needed = std::uint64_t(flight.bytes_per_row) * flight.height;
    if (mapped.size() < needed) {
        log_canvas_message(spdlog::level::err, "the mapped read-back is shorter than its rows");
        read_back_.in_flight.reset();
        return;
    }
    // Rows in the buffer are padded while the image wants them tight: at width 100, 400 bytes are
    // kept out of each 512. The copy must be done before unmap ends access to the mapped bytes.
    const std::size_t row = std::size_t(flight.width) * 4;
    std::vector<std::uint8_t> packed(row * flight.height);
    for (std::uint32_t y = 0; y < flight.height; ++y)
        std::memcpy(packed.data() + y * row, mapped.data() + std::size_t(y) * flight.bytes_per_row,
                    row);
    flight.buffer.unmap();
    auto image = platform::ui::Image::from_bgra8(flight.width, flight.height, packed, true);
    read_back_.in_flight.reset();
    if (!image) {
        log_canvas_message(spdlog::level::err, image.error());
        return;
    }
    // The replaced image is held until the next draw_read_back clears the list, so it outlives the
    // call that replaces it.
    if (read_back_.latest) read_back_.to_release.push_back(std::move(read_back_.latest));
    read_back_.latest = std::move(*image);
}

CanvasOutput CanvasCore::draw_read_back(const gpu::GpuDevice& device, std::uint32_t width,
                                        std::uint32_t height, double scale,
                                        const std::function<void()>& request_frame) {
    // Shrinks to at most 1280 wide and to the device's texture limit in height, never enlarging:
    // 2560 by 1440 gives q = 0.5 and 1280 by 720. The scale passed to the monitor shrinks by q as
    // well, which keeps the margin in proportion.
    const double q = std::min({1.0, read_back_width / double(width),
                               double(device.max_texture_side()) / double(height)});
    const std::uint32_t w = scaled_side(width, q), h = scaled_side(height, q);

    read_back_.to_release.clear();
    // Polling comes before the status is read, so that a map finished by now can be collected in
    // this call.
    gpu::poll_device(device.device);
    if (read_back_.in_flight) collect_read_back();

    // Only one read-back runs at a time. A change that arrives meanwhile stays in dirty_ and is
    // drawn once the flight has ended.
    if ((dirty_ || continuous_) && !read_back_.in_flight) {
        if (!read_back_.fallback || read_back_.fallback->width() != w ||
            read_back_.fallback->height() != h)
            read_back_.fallback = device.device.create_texture(
                {"canvas fallback", w, h, pg::TextureFormat::Bgra8Unorm,
                 pg::TextureUsage::CopySrc | pg::TextureUsage::TextureBinding |
                     pg::TextureUsage::RenderAttachment});
        pg::CommandEncoder encoder = device.device.create_command_encoder("canvas fallback");
        monitor(device).draw(encoder, {*read_back_.fallback, w, h, q * scale,
                                       pg::TextureFormat::Bgra8Unorm, false});
        // Texture-to-buffer copies need rows in multiples of 256 bytes, so width 100 goes from 400
        // to 512.
        const std::uint32_t bytes_per_row = (4 * w + 255) / 256 * 256;
        pg::Buffer buffer = device.device.create_buffer(
            {"readback", std::uint64_t(bytes_per_row) * h,
             pg::BufferUsage::MapRead | pg::BufferUsage::CopyDst});
        encoder.copy_texture_to_buffer({*read_back_.fallback}, {buffer, 0, bytes_per_row, h},
                                       {w, h});
        device.queue.submit({std::move(encoder).finish()});
        gpu::MapStatus status = gpu::make_map_status();
        // Mapping is requested after the submit, so that it covers the copy just queued.
        buffer.map_async(gpu::map_status_callback(status));
        read_back_.in_flight = InFlight{std::move(buffer), std::move(status), w, h, bytes_per_row};
        dirty_ = false;
        ++frames_drawn_;
    }

    if (read_back_.in_flight || dirty_ || continuous_) request_frame();
    if (read_back_.latest) return {CanvasOutput::Kind::Image, std::nullopt, read_back_.latest};
    return {};
}

}  // namespace canvas::surface
