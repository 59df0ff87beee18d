#pragma once
// Image nodes: their pictures decoded from the tree's image table under fixed limits, each key
// once per render into one surface that every node drawing it shares, drawn stretched over the
// placement rectangle, or a grey placeholder with a one-pixel outline when there is no picture
// to draw.

#include <expected>
#include <span>
#include <string>

#include "shapes/shape_render_context.hpp"

namespace shapes {

inline constexpr std::uint32_t max_image_side = 16'384;
inline constexpr std::uint64_t max_image_bytes = 1'073'741'824;

// One encoded picture (kind found from its bytes) as premultiplied R, G, B, A, or the
// decoder's error text.
std::expected<Pixmap, std::string> decode_image_data(std::span<const std::uint8_t> bytes);

void draw_image_node(ShapeRenderContext& context, const ImageContent& image,
                     const Affine& transform);

// Strokes a path given in device pixels one pixel wide, round joins and caps.
void draw_hairline(ShapeRenderContext& context, const Path& device_path);

}  // namespace shapes
