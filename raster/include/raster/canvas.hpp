#pragma once
// A canvas of the 2D vector rasteriser (a Cairo image surface and its drawing context) and the
// coverage picture made from it. Folders that draw with Cairo's own calls reach the context
// through context(); they link Cairo themselves.

#include <cstdint>
#include <optional>

#include "raster/path.hpp"
#include "raster/picture.hpp"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace raster {

class Canvas {
public:
    enum class Format : std::uint8_t {
        // one 8-bit alpha per pixel: coverage
        Coverage,
        // premultiplied 8-bit B, G, R, A per pixel (a little-endian 32-bit word)
        Colour,
    };

    // A transparent canvas, or nothing when a side lies outside 1 .. 16384 or the rasteriser
    // cannot make it. Drawing starts with the nonzero fill rule, the default antialiasing and a
    // curve flattening tolerance of 0.01 pixel (the rasteriser's own 0.1 cuts curved edges
    // inward measurably).
    static std::optional<Canvas> create(std::uint32_t width, std::uint32_t height, Format format);

    Canvas(Canvas&& other) noexcept;
    Canvas& operator=(Canvas&& other) noexcept;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    ~Canvas();

    cairo_t* context() const { return context_; }
    std::uint32_t width() const { return width_; }
    std::uint32_t height() const { return height_; }
    Format format() const { return format_; }

    // Adds the path to the context's current path, as it stands (no transform of its own).
    void add_path(const Path& path);

    // The pixels after every drawing call has finished: `stride` bytes a row, height rows.
    const std::uint8_t* pixels();
    std::size_t stride() const;

private:
    Canvas(cairo_surface_t* surface, cairo_t* context, std::uint32_t width, std::uint32_t height,
           Format format)
        : surface_(surface), context_(context), width_(width), height_(height), format_(format) {}

    cairo_surface_t* surface_ = nullptr;
    cairo_t* context_ = nullptr;
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    Format format_ = Format::Coverage;
};

// A one-channel width by height coverage picture: each pixel's alpha byte / 255 (256 levels);
// pixels beyond the canvas are 0, and a request with a zero side gives an empty picture.
PictureHandle canvas_to_coverage(Canvas& canvas, std::uint32_t width, std::uint32_t height);

// A one-channel width by height picture of zeros.
PictureHandle zero_coverage(std::uint64_t width, std::uint64_t height);

}  // namespace raster
