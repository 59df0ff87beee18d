/*
 * Turns SVG bytes into pixels: librsvg parses a document into a handle that SvgDocument owns, and
 * a render draws it on a temporary cairo surface whose rows are copied into a tightly packed
 * buffer. rasterize_svg chains both steps and wraps the result as an Image. Failures come back as
 * text in the expected's error, and the early returns release the C objects made before them.
 */
#include "platform/ui/svg_raster.hpp"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cstring>

namespace platform::ui {
namespace {

// Takes ownership of the error: the message is copied before the free, and the fallback serves
// when the library set none.
std::string take_error(GError* error, const char* fallback) {
    std::string text = error ? error->message : fallback;
    if (error) g_error_free(error);
    return text;
}

// The document's width and height in pixels, else its view box's.
std::pair<double, double> intrinsic_size(RsvgHandle* handle) {
    double width = 0;
    double height = 0;
    if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height)) return {width, height};
    gboolean has_width = false, has_height = false, has_viewbox = false;
    RsvgLength w{}, h{};
    RsvgRectangle viewbox{};
    rsvg_handle_get_intrinsic_dimensions(handle, &has_width, &w, &has_height, &h, &has_viewbox, &viewbox);
    if (has_viewbox) return {viewbox.width, viewbox.height};
    // With neither a pixel size nor a view box the result is 0 by 0, not an error.
    return {0, 0};
}

}  // namespace

struct SvgDocument::Handle {
    RsvgHandle* rsvg;
    // Releases the one reference that parse obtained; parse builds a Handle just after its null
    // check.
    ~Handle() { g_object_unref(rsvg); }
};

SvgDocument::SvgDocument(std::unique_ptr<Handle> handle, double width, double height)
    : handle_(std::move(handle)), width_(width), height_(height) {}
// Defaulted here, where Handle is a complete type, because unique_ptr needs that to delete it.
SvgDocument::SvgDocument(SvgDocument&&) noexcept = default;
SvgDocument& SvgDocument::operator=(SvgDocument&&) noexcept = default;
SvgDocument::~SvgDocument() = default;

std::expected<SvgDocument, std::string> SvgDocument::parse(std::span<const std::uint8_t> document) {
    GError* error = nullptr;
    RsvgHandle* rsvg = rsvg_handle_new_from_data(document.data(), document.size(), &error);
    if (!rsvg) return std::unexpected(take_error(error, "unreadable SVG document"));
    auto handle = std::make_unique<Handle>(rsvg);
    const auto [width, height] = intrinsic_size(rsvg);
    return SvgDocument(std::move(handle), width, height);
}

std::expected<std::vector<std::uint8_t>, std::string> SvgDocument::render_bgra(
    std::uint32_t width, std::uint32_t height, double x, double y, double w, double h) const {
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(width), static_cast<int>(height));
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        std::string text = cairo_status_to_string(cairo_surface_status(surface));
        cairo_surface_destroy(surface);
        return std::unexpected(text);
    }
    cairo_t* cr = cairo_create(surface);
    // The viewport is in surface pixels and may reach past the surface, which then shows a part:
    // on a surface 100 wide, x of -100 with w of 200 shows the viewport's right half.
    const RsvgRectangle viewport{x, y, w, h};
    GError* error = nullptr;
    const bool drawn = rsvg_handle_render_document(handle_->rsvg, cr, &viewport, &error);
    cairo_destroy(cr);
    if (!drawn) {
        cairo_surface_destroy(surface);
        return std::unexpected(take_error(error, "rendering failed"));
    }
    // Finishes pending drawing before the pixels are read directly.
    cairo_surface_flush(surface);
    // Cairo's ARGB32 is premultiplied, native-endian: B, G, R, A bytes on this platform.
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<std::uint8_t> pixels(std::size_t(width) * height * 4);
    for (std::uint32_t row = 0; row < height; ++row) {
        // Cairo may pad its rows, so the source advances by stride and the target by width * 4.
        std::memcpy(pixels.data() + std::size_t(row) * width * 4, data + std::size_t(row) * stride,
                    std::size_t(width) * 4);
    }
    cairo_surface_destroy(surface);
    return pixels;
}

std::expected<std::shared_ptr<const Image>, std::string> rasterize_svg(
    std::span<const std::uint8_t> document, std::uint32_t width, std::uint32_t height) {
    // Checked before parsing. The upper bound keeps the casts to int in range and the buffer at
    // 16384 * 16384 * 4 bytes, 1 GiB, at most.
    if (width == 0 || height == 0 || width > 16384 || height > 16384) {
        return std::unexpected("SVG raster size " + std::to_string(width) + "x" +
                               std::to_string(height) + " is out of range");
    }
    auto parsed = SvgDocument::parse(document);
    if (!parsed) return std::unexpected("could not read SVG: " + parsed.error());
    auto pixels = parsed->render_bgra(width, height, 0, 0, width, height);
    if (!pixels) return std::unexpected("could not draw SVG: " + pixels.error());
    return std::make_shared<const Image>(width, height, std::move(*pixels));
}

}  // namespace platform::ui
