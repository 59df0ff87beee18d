#pragma once
// SVG documents rasterised with librsvg: gradients, filters (drop shadows), transforms and
// embedded images are supported.

#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/ui/image.hpp"

namespace platform::ui {

// A parsed SVG document, drawn as often as asked. Move-only; not for use on two threads at once.
class SvgDocument {
public:
    // Parses with the library's default options; the error is the parser's message.
    static std::expected<SvgDocument, std::string> parse(std::span<const std::uint8_t> document);

    SvgDocument(SvgDocument&&) noexcept;
    SvgDocument& operator=(SvgDocument&&) noexcept;
    ~SvgDocument();

    // The document's own size in pixels: its width and height, else its view box; zero when it
    // states neither.
    double width() const { return width_; }
    double height() const { return height_; }

    // Premultiplied B, G, R, A bytes of width × height pixels, rows from the top, with the
    // document fitted into the viewport (x, y, w, h in pixels) as its view box asks.
    std::expected<std::vector<std::uint8_t>, std::string> render_bgra(
        std::uint32_t width, std::uint32_t height, double x, double y, double w, double h) const;

private:
    struct Handle;
    SvgDocument(std::unique_ptr<Handle> handle, double width, double height);
    std::unique_ptr<Handle> handle_;
    double width_ = 0;
    double height_ = 0;
};

// The document scaled to fill width × height premultiplied pixels.
std::expected<std::shared_ptr<const Image>, std::string> rasterize_svg(
    std::span<const std::uint8_t> document, std::uint32_t width, std::uint32_t height);

}  // namespace platform::ui
