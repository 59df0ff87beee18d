/*
 * Renders small shape trees and checks single pixels of the result together with the budgets the
 * render used up. Most tests build nodes with the helpers from the support header, render them
 * through render_one or render, and read RGBA bytes back. The budget tests instead create a
 * ShapeRenderContext themselves, because they must set a counter almost or fully spent between
 * draws. Budgets are shared by a context and those nested in it, so the counters also show whether
 * work was done that leaves no trace in the pixels.
 */
#include "shapes/render_shape_tree.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "render_test_support.hpp"
#include "shapes/image_node.hpp"
#include "shapes/paint.hpp"

namespace shapes {
namespace {

using testing::filled_path;
using testing::group;
using testing::rect;
using testing::render;
using testing::render_one;
using testing::share;

constexpr Rgba red{1, 0, 0, 1};
constexpr Rgba white{1, 1, 1, 1};

TEST(ShapeRenderContext, FinishGivesRgbaOrder) {
    const auto r = render_one(filled_path(rect(0, 0, 16, 16), red));
    EXPECT_EQ(r.at(5, 5)[0], 255);
    EXPECT_EQ(r.at(5, 5)[1], 0);
    EXPECT_EQ(r.at(5, 5)[2], 0);
    EXPECT_EQ(r.at(5, 5)[3], 255);
}

TEST(ShapeRenderContext, SubContextsNestFourLevelsDeep) {
    ShapeTree tree;
    auto top = ShapeRenderContext::create(tree, 4, 4, raster::identity_affine);
    ASSERT_TRUE(top);
    std::optional<ShapeRenderContext> levels[4];
    // The pointer moves to each new context in turn, and the array keeps them all alive while
    // deeper ones are made from them.
    const ShapeRenderContext* parent = &*top;
    for (int i = 0; i < 4; ++i) {
        levels[i] = parent->nested_context(4, 4, raster::identity_affine);
        ASSERT_TRUE(levels[i]) << i;
        EXPECT_EQ(levels[i]->level(), static_cast<std::uint32_t>(i + 1));
        // Comparing addresses shows that nested contexts use the very same budgets, so nesting
        // cannot start a fresh allowance.
        EXPECT_EQ(&levels[i]->budgets(), &top->budgets());
        parent = &*levels[i];
    }
    EXPECT_FALSE(levels[3]->nested_context(4, 4, raster::identity_affine));
    // A surface with no width is refused as well, so callers have to test the result before using
    // it.
    EXPECT_FALSE(ShapeRenderContext::create(tree, 0, 4, raster::identity_affine));
}

TEST(RenderShapeTree, DepthLimitAndVisibility) {
    for (const std::uint32_t depth : {64u, 65u}) {
        NodeHandle node = filled_path(rect(0, 0, 16, 16), red);
        // Each pass wraps the node in one more group. The shape still draws under 64 groups and
        // vanishes under 65.
        for (std::uint32_t i = 0; i < depth; ++i) node = group({node});
        EXPECT_EQ(render_one(node).at(8, 8)[3], depth == 64 ? 255 : 0) << depth;
    }
    ShapeNode hidden = ShapeNode::of(GroupContent{{filled_path(rect(0, 0, 16, 16), red)}});
    hidden.visible = false;
    // The mask is there to be counted: a total of 0 mask pixels shows that a hidden node is
    // skipped before its mask is rendered.
    hidden.mask = ShapeMask{filled_path(rect(0, 0, 16, 16), white), false, MaskBackdrop::White};
    const auto r = render_one(share(hidden));
    EXPECT_EQ(r.at(8, 8)[3], 0);
    EXPECT_EQ(r.budgets.mask_pixels, 0u);
}

TEST(RenderShapeTree, OpacityDimmingAndBlendLayers) {
    struct Case {
        float opacity;
        bool dimmed;
        int alpha;
    };
    // Dimming halves the opacity: 0.8 * 0.5 * 255 = 102 and 0.5 * 255 = 127.5, about 128. Without
    // it, 0.8 * 255 = 204.
    for (const Case c : {Case{0.8f, true, 102}, Case{1.0f, true, 128}, Case{0.8f, false, 204}}) {
        ShapeNode g =
            ShapeNode::of(GroupContent{{filled_path(rect(0, 0, 16, 16), white)}, c.dimmed});
        g.opacity = c.opacity;
        EXPECT_NEAR(render_one(share(g)).at(4, 4)[3], c.alpha, 1) << c.opacity << c.dimmed;
    }
    // multiply: blue over red gives black where both are opaque
    ShapeNode top = *filled_path(rect(0, 0, 16, 16), {0, 0, 1, 1});
    top.blend = ShapeBlend::Multiply;
    ShapeTree tree;
    tree.roots = {filled_path(rect(0, 0, 16, 16), red), share(top)};
    const auto r = render(tree, 16, 16);
    EXPECT_EQ(r.at(4, 4)[0], 0);
    EXPECT_EQ(r.at(4, 4)[2], 0);
    EXPECT_EQ(r.at(4, 4)[3], 255);
    // luminosity (15) of a grey over red keeps red's hue
    top.blend = ShapeBlend::Luminosity;
    tree.roots[1] = share(top);
    const auto l = render(tree, 16, 16);
    // The backdrop alone would give 255 in red and the top shape alone 0, so a value strictly
    // between them shows that the two were really blended.
    EXPECT_GT(l.at(4, 4)[0], 0);
    EXPECT_NE(l.at(4, 4)[0], 0xff);
}

TEST(RenderShapeTree, LuminanceMasks) {
    const NodeHandle content = filled_path(rect(0, 0, 16, 16), white);
    const NodeHandle flat = filled_path(rect(0, 0, 16, 16), {128 / 255.0f, 64 / 255.0f, 1, 1});
    const NodeHandle empty = group({});
    struct Case {
        const char* name;
        NodeHandle mask;
        bool invert;
        MaskBackdrop backdrop;
        int alpha;
    };
    // The weights give 27.21 + 45.77 + 18.41 = 91.40, rounded to 91, so the inverted mask leaves
    // 255 - 91 = 164.
    const int lum = static_cast<int>(std::round(0.2126f * 128 + 0.7152f * 64 + 0.0722f * 255));
    // An empty mask shows its backdrop: white has full luminance and keeps the content, clear has
    // none and hides it. Inversion applies after the backdrop, so it swaps the two results.
    const Case cases[] = {
        {"empty over white", empty, false, MaskBackdrop::White, 255},
        {"empty over clear", empty, false, MaskBackdrop::Clear, 0},
        {"inverted empty over white", empty, true, MaskBackdrop::White, 0},
        {"inverted empty over clear", empty, true, MaskBackdrop::Clear, 255},
        {"flat colour", flat, false, MaskBackdrop::Clear, lum},
        {"inverted flat colour", flat, true, MaskBackdrop::Clear, 255 - lum},
    };
    for (const Case& c : cases) {
        // A copy is masked in each round, so the shared content node stays unmasked for the next
        // case.
        ShapeNode masked = *content;
        masked.mask = ShapeMask{c.mask, c.invert, c.backdrop};
        EXPECT_EQ(render_one(share(masked)).at(8, 8)[3], c.alpha) << c.name;
    }
}

TEST(RenderShapeTree, MaskBudgetRunsOut) {
    ShapeNode masked = *filled_path(rect(0, 0, 16, 8), white);
    masked.mask = ShapeMask{group({}), false, MaskBackdrop::White};
    ShapeTree tree;
    auto context = ShapeRenderContext::create(tree, 16, 16, raster::identity_affine);
    // every mask counts at least 16,384 pixels: one more fits, the next does not
    context->budgets().mask_pixels = max_mask_pixels - 16'384;
    // The shape covers only 128 pixels, yet the minimum charge of 16,384 applies. It brings the
    // total exactly to the limit, which is still allowed.
    render_shape_tree(*context, masked, raster::identity_affine, 0);
    // The same node is moved 8 down, so the two draws land in separate halves of the canvas and
    // can be checked apart.
    render_shape_tree(*context, masked, {1, 0, 0, 1, 0, 8}, 0);
    // Finishing consumes the context, so nothing may be drawn or read from it afterwards.
    const Pixmap p = std::move(*context).finish();
    EXPECT_EQ(p.rgba[(2 * 16 + 8) * 4 + 3], 255);
    // When the budget cannot pay for a mask, the node is left out altogether and not drawn without
    // its mask.
    EXPECT_EQ(p.rgba[(12 * 16 + 8) * 4 + 3], 0);
}

TEST(RenderShapeTree, SymbolInstanceBudget) {
    const NodeHandle dot = filled_path(rect(0, 0, 1, 1), red);
    auto def = std::make_shared<SymbolDef>();
    def->id = 9;
    // One handle is repeated 60,000 times, which makes the count large while a single node is held
    // in memory.
    def->children.assign(60'000, dot);
    ShapeNode first = ShapeNode::of(SymbolInstanceContent{9});
    ShapeNode second = first;
    // The shift of 4 puts the second instance on pixels of its own, so the test can tell which of
    // the two was drawn.
    second.transform = {1, 0, 0, 1, 4, 0};
    ShapeTree tree;
    tree.symbols = {def};
    tree.roots = {share(first), share(second), share(ShapeNode::of(SymbolInstanceContent{8}))};
    const auto r = render(tree, 8, 8);
    EXPECT_EQ(r.at(0, 0)[3], 255);
    EXPECT_EQ(r.at(4, 0)[3], 0);
    // The refused second instance is counted too: 60,000 + 60,000. The third names a symbol that
    // is not in the tree and adds nothing.
    EXPECT_EQ(r.budgets.instances, 120'000u);
}

TEST(RenderShapeTree, ClipGroups) {
    const NodeHandle content = filled_path(rect(0, 0, 16, 16), red);
    const NodeHandle clip = filled_path(rect(0, 0, 8, 16), white);
    // The clip covers x from 0 to 8, so the pixel at x = 4 stays and the one at x = 12 is cut
    // away.
    const auto clipped = render_one(share(ShapeNode::of(ClipGroupContent{clip, {content}})));
    EXPECT_EQ(clipped.at(4, 4)[3], 255);
    EXPECT_EQ(clipped.at(12, 4)[3], 0);
    // a group as clip node has no outline: the children draw unclipped
    const auto unclipped =
        render_one(share(ShapeNode::of(ClipGroupContent{group({clip}), {content}})));
    EXPECT_EQ(unclipped.at(12, 4)[3], 255);
}

TEST(RenderShapeTree, Culling) {
    // a masked node counts its mask only when it is drawn
    const auto masked = [](Path path, double scale) {
        ShapeNode n = *filled_path(std::move(path), red);
        // An empty group over white leaves the node fully opaque, so the mask changes no pixel and
        // serves only as a counter.
        n.mask = ShapeMask{group({}), false, MaskBackdrop::White};
        // Only x is scaled, so a path 1 unit wide becomes `scale` units wide on the canvas while
        // its height stays 16.
        n.transform = {scale, 0, 0, 1, 0, 0};
        return share(n);
    };
    struct Case {
        const char* name;
        NodeHandle node;
        bool drawn;
    };
    // Size is judged after the transform: 5e7 is still drawn and 2e8 is not. A scale that is not a
    // number must be culled as well.
    const Case cases[] = {
        {"2e8 wide", masked(rect(-0.5, 0, 0.5, 16), 2e8), false},
        {"5e7 wide", masked(rect(-0.5, 0, 0.5, 16), 5e7), true},
        {"zero size", masked(rect(4, 4, 4, 4), 1), false},
        {"not a number", masked(rect(0, 0, 16, 16), NAN), false},
    };
    for (const Case& c : cases) {
        const auto r = render_one(c.node);
        EXPECT_EQ(r.budgets.mask_pixels != 0, c.drawn) << c.name;
        EXPECT_EQ(r.at(4, 8)[3] == 255, c.drawn) << c.name;
    }
    // a stroked zero-size path is kept: its stroke reaches beyond it
    ShapeNode dot = ShapeNode::of(PathContent{rect(4, 4, 4, 4), FillRule::NonZero, {}});
    StrokeLayer stroke;
    stroke.paint = SolidPaint{red};
    // A round stroke 4 wide reaches 2 units from (4, 4), and the centre of pixel (4, 4) is only
    // 0.71 units away.
    stroke.width = 4;
    stroke.cap = LineCap::Round;
    std::get<PathContent>(dot.content).paints = {stroke};
    EXPECT_GT(render_one(share(dot)).at(4, 4)[3], 0);
}

TEST(RenderShapeTree, FreeformGradients) {
    const auto freeform = [](std::vector<ColorPoint> points, Path path) {
        return share(
            ShapeNode::of(PathContent{std::move(path),
                                      FillRule::NonZero,
                                      {FillLayer{FreeformGradientPaint{std::move(points)}}}}));
    };
    const auto one = render_one(freeform({{{3, 3}, {0, 1, 0, 1}, 1}}, rect(0, 0, 16, 16)));
    // A single point colours the whole shape, however far a pixel lies from it.
    for (const auto& [x, y] : {std::pair{0, 0}, {15, 15}, {8, 3}}) {
        EXPECT_EQ(one.at(x, y)[1], 255);
        EXPECT_EQ(one.at(x, y)[0], 0);
    }
    // a point on a pixel centre of the raster gives that pixel its own colour
    const auto exact = render_one(freeform(
        {{{8.5, 8.5}, {1, 0, 0, 1}, 0}, {{9.5, 8.5}, {0, 0, 1, 1}, 4}}, rect(0, 0, 16, 16)));
    // The centre of pixel (8, 8) is (8.5, 8.5), at distance 0 from the red point. The blue one, 1
    // unit away with a spread of 4, must not tint it.
    EXPECT_EQ(exact.at(8, 8)[0], 255);
    EXPECT_EQ(exact.at(8, 8)[2], 0);
    // no points: nothing
    EXPECT_EQ(render_one(freeform({}, rect(0, 0, 16, 16))).at(8, 8)[3], 0);
}

TEST(RenderShapeTree, PatternTilesAndTheirBudget) {
    auto def = std::make_shared<PatternDef>();
    def->id = 5;
    // The box has its corners in reverse order, and it still has to give a tile of 10 by 10.
    def->x0 = def->y0 = 10;  // given as (10, 10, 0, 0)
    def->children = {filled_path(rect(0, 0, 5, 5), red)};
    const auto patterned = [](double scale) {
        ShapeNode n = ShapeNode::of(PathContent{rect(0, 0, 16, 16),
                                                FillRule::NonZero,
                                                {FillLayer{PatternPaint{5, {1, 0, 0, 1, 0, 0}}}}});
        n.transform = {scale, 0, 0, scale, 0, 0};
        return share(n);
    };
    struct Case {
        double scale;
        std::uint16_t side;
    };
    // The tile's side is 10 times the scale, rounded up and limited to 2048: 3.05 gives 30.5 and
    // so 31, and 1000 would give 10,000.
    for (const Case c : {Case{1, 10}, Case{3, 30}, Case{3.05, 31}, Case{1000, 2048}}) {
        ShapeTree tree;
        tree.patterns = {def};
        tree.roots = {patterned(c.scale)};
        const auto r = render(tree, 16, 16);
        ASSERT_EQ(r.budgets.patterns.size(), 1u) << c.scale;
        // Cached tiles are keyed by pattern id, width and height in pixels, so one pattern drawn
        // at two scales needs two tiles.
        EXPECT_TRUE(r.budgets.patterns.contains({5, c.side, c.side})) << c.scale;
    }
    ShapeTree tree;
    tree.patterns = {def};
    tree.roots = {patterned(1)};
    const auto tiled = render(tree, 16, 16);
    EXPECT_EQ(tiled.at(2, 2)[0], 255);    // inside the red square of the tile
    EXPECT_EQ(tiled.at(7, 7)[3], 0);      // outside it
    // With tiles 10 wide, (12, 12) falls on the same place as (2, 2) in the first tile.
    EXPECT_EQ(tiled.at(12, 12)[0], 255);  // the next tile

    // with the pattern budget spent, a cached tile still paints and a new one does not
    auto context = ShapeRenderContext::create(tree, 16, 16, raster::identity_affine);
    // This draw has to come before the budget is spent, because it puts the 10 by 10 tile in the
    // cache.
    render_shape_tree(*context, *patterned(1), raster::identity_affine, 0);
    context->budgets().pattern_pixels = max_pattern_pixels;
    render_shape_tree(*context, *patterned(1), {1, 0, 0, 1, 0, 0}, 0);
    // At scale 1.5 a tile of 15 by 15 would be needed. It cannot be paid for, so the cache still
    // holds one entry.
    render_shape_tree(*context, *patterned(1.5), raster::identity_affine, 0);
    EXPECT_EQ(context->budgets().patterns.size(), 1u);
    // a pattern that uses itself ends at the nesting limit
    auto self = std::make_shared<PatternDef>(*def);
    self->id = 6;
    // The tile is filled with pattern 6, the pattern it belongs to, so rendering it asks for
    // itself again.
    self->children = {share(ShapeNode::of(
        PathContent{rect(0, 0, 10, 10), FillRule::NonZero, {FillLayer{PatternPaint{6}}}}))};
    ShapeTree recursive;
    recursive.patterns = {self};
    recursive.roots = {share(ShapeNode::of(
        PathContent{rect(0, 0, 16, 16), FillRule::NonZero, {FillLayer{PatternPaint{6}}}}))};
    // One entry remains although the pattern was entered repeatedly, since each level asks for the
    // same key. Reaching this line at all shows that the recursion stops.
    EXPECT_EQ(render(recursive, 16, 16).budgets.patterns.size(), 1u);
}

TEST(RenderShapeTree, Gradients) {
    GradientPaint g;
    g.stops = {{red, 0}, {{0, 0, 1, 1}, 1}};
    g.start = {0, 0};
    g.end = {16, 0};
    const auto linear = render_one(
        share(ShapeNode::of(PathContent{rect(0, 0, 16, 16), FillRule::NonZero, {FillLayer{g}}})));
    // The centre of pixel 1 lies at 1.5 / 16, about 0.09 of the way, so a linear mix is about 0.91
    // red, or 231. Pixel 14 mirrors this in blue.
    EXPECT_GT(linear.at(1, 8)[0], 200);
    EXPECT_GT(linear.at(14, 8)[2], 200);
    g.stops.clear();  // no stops: opaque black
    const auto black = render_one(
        share(ShapeNode::of(PathContent{rect(0, 0, 16, 16), FillRule::NonZero, {FillLayer{g}}})));
    EXPECT_EQ(black.at(8, 8)[3], 255);
    EXPECT_EQ(black.at(8, 8)[0], 0);
}

}  // namespace
}  // namespace shapes
