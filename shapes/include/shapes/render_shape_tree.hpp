#pragma once
// The walk over a shape tree: culling, masks, compositing layers, clip groups and symbol
// instances, within the render's budgets. Nothing in the walk fails; every limit draws less.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "shapes/shape_render_context.hpp"

namespace shapes {

// Draws the node (depth 0 for a root; depths above 64 draw nothing) under
// parent ∘ node.transform.
void render_shape_tree(ShapeRenderContext& context, const ShapeNode& node, const Affine& parent,
                       std::uint32_t depth);

// The 8-bit luminance mask (width x height of the context) of what the mask node draws, over a
// white or clear backdrop, inverted when asked; nothing when the mask pixel budget is spent or
// no sub-context can be made.
std::optional<std::shared_ptr<const std::vector<std::uint8_t>>> render_mask(
    ShapeRenderContext& context, const ShapeMask& mask, const Affine& transform,
    std::uint32_t depth);

}  // namespace shapes
