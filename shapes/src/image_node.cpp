#include "shapes/image_node.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "media/still/picture_decode.hpp"
#include "media/still/picture_kind.hpp"
#include "shapes/paint.hpp"

namespace shapes {
namespace {

constexpr Rgba placeholder_fill{0.8f, 0.8f, 0.82f, 1.0f};
constexpr Rgba placeholder_outline{0.1f, 0.1f, 0.12f, 1.0f};

media::PictureLimits image_limits() {
    media::PictureLimits limits;
    limits.max_width = max_image_side;
    limits.max_height = max_image_side;
    limits.max_decoded_bytes = max_image_bytes;
    return limits;
}

// One sample at full scale 255.
template <class T>
std::uint8_t byte_of(T v) {
    if constexpr (std::is_same_v<T, std::uint8_t>)
        return v;
    else if constexpr (std::is_same_v<T, std::uint16_t>)
        return static_cast<std::uint8_t>((v + 128u) / 257u);
    else {
        const double c = std::isnan(v) ? 0.0 : std::clamp(static_cast<double>(v), 0.0, 1.0);
        return static_cast<std::uint8_t>(std::round(c * 255));
    }
}

std::expected<Pixmap, std::string> premultiplied_rgba(const media::StillImage& image) {
    const unsigned colour = media::colour_channels(image.colour_model);
    if (image.colour_model != media::ColourModel::Gray &&
        image.colour_model != media::ColourModel::Rgb)
        return std::unexpected("unsupported colour model");
    if (!image.samples_cover_size()) return std::unexpected("the samples do not fill the picture");
    const unsigned channels = image.channels();
    Pixmap out{std::vector<std::uint8_t>(std::size_t{image.width} * image.height * 4), image.width,
               image.height};
    const auto convert = [&](const auto& samples) -> std::expected<Pixmap, std::string> {
        const std::size_t n = std::size_t{image.width} * image.height;
        for (std::size_t i = 0; i < n; ++i) {
            const auto* s = &samples[i * channels];
            std::uint8_t rgb[3];
            for (int c = 0; c < 3; ++c) rgb[c] = byte_of(s[colour == 1 ? 0 : c]);
            const std::uint8_t a = image.has_alpha ? byte_of(s[colour]) : 255;
            for (int c = 0; c < 3; ++c)
                out.rgba[4 * i + c] = static_cast<std::uint8_t>((rgb[c] * a + 127) / 255);
            out.rgba[4 * i + 3] = a;
        }
        return std::move(out);
    };
    return std::visit(
        [&](const auto& samples) -> std::expected<Pixmap, std::string> {
            using V = std::decay_t<decltype(samples)>;
            if constexpr (std::is_same_v<V, std::vector<media::Half>>)
                return std::unexpected("half-precision samples are not drawn");
            else
                return convert(samples);
        },
        image.samples);
}

// The placement rectangle's own path (as stored, not normalised).
Path placement_path(const ImageContent& image) {
    using raster::PathVerb;
    return {{PathVerb::Move, {Point2d{image.x0, image.y0}}},
            {PathVerb::Line, {Point2d{image.x1, image.y0}}},
            {PathVerb::Line, {Point2d{image.x1, image.y1}}},
            {PathVerb::Line, {Point2d{image.x0, image.y1}}},
            {PathVerb::Close, {}}};
}

void draw_placeholder(ShapeRenderContext& context, const ImageContent& image,
                      const Affine& transform) {
    cairo_t* cr = context.cairo();
    const Path rect = placement_path(image);
    set_geometry_transform(context, transform);
    cairo_set_source_rgba(cr, placeholder_fill[0], placeholder_fill[1], placeholder_fill[2],
                          placeholder_fill[3]);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_new_path(cr);
    context.canvas().add_path(rect);
    cairo_fill(cr);
    draw_hairline(context, raster::transform_path(rect, transform));
}

// The decoded picture of the key as a surface, made only the first time this render meets it.
SharedSurface cached_surface(ShapeRenderContext& context, const std::string& key) {
    auto& cache = context.budgets().images;
    if (const auto hit = cache.find(key); hit != cache.end()) return hit->second;
    SharedSurface surface;
    const auto& images = context.tree().images;
    if (const auto asset = images.find(key); asset != images.end() && asset->second)
        if (const auto decoded = decode_image_data(*asset->second))
            surface = picture_surface(*decoded);
    cache.emplace(key, surface);
    return surface;
}

}  // namespace

std::expected<Pixmap, std::string> decode_image_data(std::span<const std::uint8_t> bytes) {
    const auto kind = media::sniff_picture_kind(bytes);
    if (!kind) return std::unexpected("unknown picture format");
    const media::PictureLimits limits = image_limits();
    if (auto size = media::read_picture_size(bytes, *kind, limits); !size)
        return std::unexpected(media::to_string(size.error()));
    auto decoded = media::decode_picture(bytes, *kind, limits);
    if (!decoded) return std::unexpected(media::to_string(decoded.error()));
    if (decoded->image.width == 0 || decoded->image.height == 0)
        return std::unexpected("empty image");
    return premultiplied_rgba(decoded->image);
}

void draw_hairline(ShapeRenderContext& context, const Path& device_path) {
    cairo_t* cr = context.cairo();
    cairo_identity_matrix(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_set_line_width(cr, 1.0);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_miter_limit(cr, 4.0);
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_set_source_rgba(cr, placeholder_outline[0], placeholder_outline[1],
                          placeholder_outline[2], placeholder_outline[3]);
    cairo_new_path(cr);
    context.canvas().add_path(device_path);
    cairo_stroke(cr);
}

void draw_image_node(ShapeRenderContext& context, const ImageContent& image,
                     const Affine& transform) {
    const std::string* key = nullptr;
    if (const auto* named = std::get_if<NamedImage>(&image.source))
        key = &named->key;
    else if (const auto& embedded = std::get<EmbeddedImage>(image.source); embedded.key)
        key = &*embedded.key;
    const SharedSurface surface = key ? cached_surface(context, *key) : nullptr;
    if (!surface) {
        draw_placeholder(context, image, transform);
        return;
    }
    const double W = cairo_image_surface_get_width(surface.get()),
                 H = cairo_image_surface_get_height(surface.get());
    const Affine geometry = compose_transform(
        transform,
        {(image.x1 - image.x0) / W, 0, 0, (image.y1 - image.y0) / H, image.x0, image.y0});
    set_geometry_transform(context, geometry);
    const PreparedPaint paint = picture_paint(surface, raster::identity_affine, false, 1.0);
    cairo_t* cr = context.cairo();
    cairo_set_source(cr, paint.pattern());
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, W, H);
    cairo_fill(cr);
}

}  // namespace shapes
