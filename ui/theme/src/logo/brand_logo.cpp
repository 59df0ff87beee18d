/*
 * Draws the brand logo at a given size from a bitmap made for the window's scale factor. The SVG
 * source is fixed once per process, by set_logo_source or else by the built-in logo at the first
 * render, and the bitmap cache is kept as an application global.
 */
#include "ui/theme/brand_logo.hpp"

#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>

#include "platform/ui/app.hpp"
#include "platform/ui/div.hpp"
#include "platform/ui/media_elements.hpp"
#include "platform/ui/window.hpp"
#include "ui/theme/logo_images.hpp"

namespace ui::logo {
namespace {

namespace pui = platform::ui;

std::string_view g_source;
std::once_flag g_source_filled;

// The application's logo bitmaps, created on the first render.
struct LogoCacheSlot {
    std::shared_ptr<LogoImages> images;
};

LogoImages& app_logo_images(pui::App& app) {
    if (!app.has_global<LogoCacheSlot>()) {
        std::call_once(g_source_filled, [] { g_source = product_logo_svg(); });
        app.set_global(LogoCacheSlot{std::make_shared<LogoImages>(g_source)});
    }
    return *app.global<LogoCacheSlot>().images;
}

// size × scale rounded half away from zero, at least 1, saturated to 32 bits.
std::uint32_t device_size(float size, float scale) {
    const double p = std::max(std::round(double(size) * double(scale)), 1.0);
    // The negated test also catches NaN, which std::max passes through in this argument order and
    // which must not reach the cast.
    if (!(p < double(std::numeric_limits<std::uint32_t>::max()))) return std::numeric_limits<std::uint32_t>::max();
    return std::uint32_t(p);
}

}  // namespace

void set_logo_source(std::string_view bytes) {
    // Has an effect only before the first render. The view is stored without copying, so the bytes
    // must outlive this call.
    std::call_once(g_source_filled, [bytes] { g_source = bytes; });
}

pui::AnyElement render_brand_logo(float size, pui::Window& window, pui::App& app) {
    const auto image = app_logo_images(app).at(device_size(size, window.scale_factor()));
    // A logo that cannot be drawn leaves an empty box of the same size.
    if (!image) return pui::div().w(pui::px(size)).h(pui::px(size)).flex_shrink_0();
    return pui::img(image).w(pui::px(size)).h(pui::px(size)).flex_shrink_0();
}

}  // namespace ui::logo
