/*
 * Renders shape trees into a placed picture and checks its size, scale, origin and single pixels.
 * The square helper builds one filled rectangle for the trees, and pixel reads the result back as
 * linear premultiplied floats. Viewports without an area or with a NaN side, and scales that are
 * not positive, give no picture.
 */
#include "compositor/shapes_layer.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "shapes/shape_tree.hpp"

namespace compositor {
namespace {

using raster::PathVerb;

shapes::NodeHandle square(double x0, double y0, double x1, double y1, raster::Rgba colour) {
    raster::Path p{{PathVerb::Move, {raster::Point2d{x0, y0}}},
                   {PathVerb::Line, {raster::Point2d{x1, y0}}},
                   {PathVerb::Line, {raster::Point2d{x1, y1}}},
                   {PathVerb::Line, {raster::Point2d{x0, y1}}},
                   {PathVerb::Close, {}}};
    return std::make_shared<const shapes::ShapeNode>(shapes::ShapeNode::of(shapes::PathContent{
        std::move(p), shapes::FillRule::NonZero, {shapes::FillLayer{shapes::SolidPaint{colour}}}}));
}

// Samples lie row by row, four floats to a pixel. The pointer is valid only as long as the
// picture.
const float* pixel(const PlacedPicture& p, std::uint64_t x, std::uint64_t y) {
    return &p.picture->samples[(y * p.picture->width + x) * 4];
}

TEST(RenderShapesLayer, SizesAndScales) {
    const auto p = render_shapes_layer({}, {0, 0, 100, 50}, 2);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->picture->width, 200u);
    EXPECT_EQ(p->picture->height, 100u);
    EXPECT_EQ(p->scale, 2);
    // no trees: transparent
    for (float v : p->picture->samples) ASSERT_EQ(v, 0.0f);
    // at 400 the width limit, then the pixel limit, lower the scale
    const double s = fit_vector_scale(100, 50, 400);
    EXPECT_NEAR(s, 163.84 * std::sqrt(0.5), 1e-9);
    EXPECT_EQ(std::ceil(100 * s), 11586);
    EXPECT_EQ(std::ceil(50 * s), 5793);
    EXPECT_FALSE(render_shapes_layer({}, {0, 0, 0, 50}, 2));
    EXPECT_FALSE(render_shapes_layer({}, {0, 50, 10, 0}, 2));
    EXPECT_FALSE(render_shapes_layer({}, {0, 0, NAN, 50}, 2));
    EXPECT_FALSE(render_shapes_layer({}, {0, 0, 100, 50}, -1));
    EXPECT_FALSE(render_shapes_layer({}, {0, 0, 100, 50}, 0));
}

TEST(RenderShapesLayer, HalfCoveredWhiteIsLinearWhiteAtHalfAlpha) {
    ShapeTrees trees(1);
    trees[0].roots = {square(0, 0, 4, 4, {1, 1, 1, 128 / 255.0f})};
    const auto p = render_shapes_layer(trees, {0, 0, 4, 4}, 1);
    ASSERT_TRUE(p);
    // White is 1 in sRGB and in linear light, so each premultiplied channel equals the alpha, 128
    // / 255. Decoding after the multiplication would give about 0.216 in the colours.
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(pixel(*p, 1, 1)[c], 0.5019608f, 1e-6) << c;
}

TEST(RenderShapesLayer, AnOffsetViewportLandsAtItsOrigin) {
    ShapeTrees trees(2);
    trees[0].roots = {square(100, 50, 110, 60, {1, 0, 0, 1})};
    trees[1].roots = {square(105, 50, 110, 60, {0, 0, 1, 1})};  // later trees paint over
    const auto p = render_shapes_layer(trees, {100, 50, 200, 100}, 1);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->origin, (raster::Point2d{100, 50}));
    // Pixel (2, 2) is (102, 52) in the layer, inside the red square only. Pixel (7, 2) is under
    // both squares and pixel (12, 2) lies to the right of them.
    EXPECT_EQ(pixel(*p, 2, 2)[0], 1.0f);
    EXPECT_EQ(pixel(*p, 7, 2)[2], 1.0f);
    EXPECT_EQ(pixel(*p, 7, 2)[0], 0.0f);
    EXPECT_EQ(pixel(*p, 12, 2)[3], 0.0f);
}

}  // namespace
}  // namespace compositor
