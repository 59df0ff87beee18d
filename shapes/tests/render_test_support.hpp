#pragma once
// Shape trees the renderer tests build, and one render of them.

#include <memory>
#include <optional>

#include "path_test_support.hpp"
#include "shapes/render_shape_tree.hpp"

namespace shapes::testing {

inline NodeHandle share(ShapeNode node) {
    return std::make_shared<const ShapeNode>(std::move(node));
}

inline NodeHandle filled_path(Path path, Rgba colour, FillRule rule = FillRule::NonZero) {
    return share(
        ShapeNode::of(PathContent{std::move(path), rule, {FillLayer{SolidPaint{colour}}}}));
}

inline NodeHandle group(NodeList children) {
    return share(ShapeNode::of(GroupContent{std::move(children)}));
}

struct Render {
    Pixmap pixmap;
    ShapeBudgets budgets;

    const std::uint8_t* at(std::uint32_t x, std::uint32_t y) const {
        return &pixmap.rgba[(std::size_t{y} * pixmap.width + x) * 4];
    }
};

// The roots drawn on a width by height context under `base`.
inline Render render(const ShapeTree& tree, std::uint16_t width, std::uint16_t height,
                     const Affine& base = raster::identity_affine) {
    auto context = ShapeRenderContext::create(tree, width, height, base);
    for (const NodeHandle& root : tree.roots) render_shape_tree(*context, *root, base, 0);
    ShapeBudgets budgets = context->budgets();
    return {std::move(*context).finish(), std::move(budgets)};
}

inline Render render_one(NodeHandle root, std::uint16_t width = 16, std::uint16_t height = 16) {
    ShapeTree tree;
    tree.roots = {std::move(root)};
    return render(tree, width, height);
}

}  // namespace shapes::testing
