#include "platform/ui/svg_raster.hpp"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cstring>

namespace platform::ui {

std::expected<std::shared_ptr<const Image>, std::string> rasterize_svg(
    std::span<const std::uint8_t> document, std::uint32_t width, std::uint32_t height) {
    if (width == 0 || height == 0 || width > 16384 || height > 16384) {
        return std::unexpected("SVG raster size " + std::to_string(width) + "x" +
                               std::to_string(height) + " is out of range");
    }
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(document.data(), document.size(), &error);
    if (!handle) {
        std::string text = error ? error->message : "unreadable SVG document";
        if (error) g_error_free(error);
        return std::unexpected("could not read SVG: " + text);
    }
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(width), static_cast<int>(height));
    cairo_t* cr = cairo_create(surface);
    RsvgRectangle viewport{0, 0, double(width), double(height)};
    const bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &error);
    cairo_destroy(cr);
    g_object_unref(handle);
    if (!drawn) {
        std::string text = error ? error->message : "rendering failed";
        if (error) g_error_free(error);
        cairo_surface_destroy(surface);
        return std::unexpected("could not draw SVG: " + text);
    }
    cairo_surface_flush(surface);
    // Cairo's ARGB32 is premultiplied, native-endian: B, G, R, A bytes on this platform.
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<std::uint8_t> pixels(std::size_t(width) * height * 4);
    for (std::uint32_t y = 0; y < height; ++y) {
        std::memcpy(pixels.data() + std::size_t(y) * width * 4, data + std::size_t(y) * stride,
                    std::size_t(width) * 4);
    }
    cairo_surface_destroy(surface);
    return std::make_shared<const Image>(width, height, std::move(pixels));
}

}  // namespace platform::ui
