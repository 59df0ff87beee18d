/*
 * Samples animated masks at a time through masks_at and compares the plain masks that come back,
 * then checks the outline ellipse_path builds. The mask tests cover dropped and clamped masks,
 * outlines blended or held between keys, and outlines given as bare numbers. The square helper
 * supplies the outlines for both the input and the expected result.
 */
#include "compositor/masks.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace compositor {
namespace {

raster::MaskPath square(double side, bool closed) {
    raster::MaskPath p;
    p.closed = closed;
    for (auto [x, y] : {std::pair{0.0, 0.0}, {side, 0.0}, {side, side}, {0.0, side}})
        p.vertices.push_back({{x, y}, {}, {}});
    return p;
}

TEST(Masks, ModesRangesAndOrder) {
    std::vector<AnimatedMask> masks(3);
    masks[0].mode = raster::MaskMode::Add;
    masks[0].feather = -5.0;
    masks[0].opacity = std::numeric_limits<double>::quiet_NaN();
    masks[0].expansion = -1500.0;
    masks[1].mode = raster::MaskMode::None;
    masks[2].mode = raster::MaskMode::Subtract;
    masks[2].feather = 2000.0;
    masks[2].inverted = true;
    masks[2].path = square(5, true);
    // The None mask is dropped, so masks[2] comes back as out[1]. Feather is held to 0..1000,
    // expansion stops at -1000, and a NaN opacity becomes 0.
    const auto out = masks_at(masks, 0);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].mode, raster::MaskMode::Add);
    EXPECT_EQ(out[0].feather, 0);
    EXPECT_EQ(out[0].opacity, 0);
    EXPECT_EQ(out[0].expansion, -1000);
    EXPECT_EQ(out[1].mode, raster::MaskMode::Subtract);
    EXPECT_EQ(out[1].feather, 1000);
    EXPECT_TRUE(out[1].inverted);
    EXPECT_EQ(out[1].path, square(5, true));
}

TEST(Masks, AnimatedOutlines) {
    AnimationKey<MaskPathKind> open, closed;
    open.value = square(10, false);
    closed.value = square(20, true);
    closed.time = 2;
    AnimatedMask m;
    m.path = std::make_shared<const Animation<MaskPathKind>>(
        *Animation<MaskPathKind>::from_keys({open, closed}));
    const auto at = [&](double t) { return masks_at(std::span(&m, 1), t)[0].path; };
    EXPECT_EQ(at(1), square(10, false));  // different closed flags hold the earlier outline
    EXPECT_EQ(at(2), square(20, true));
    // A NaN time gives the first outline.
    EXPECT_EQ(at(std::nan("")), square(10, false));

    // With both outlines open the vertices blend: time 1 is halfway from 0 to 2, so sides 10 and
    // 20 give 15.
    closed.value.closed = false;
    m.path = std::make_shared<const Animation<MaskPathKind>>(
        *Animation<MaskPathKind>::from_keys({open, closed}));
    EXPECT_EQ(at(1), square(15, false));

    MaskPathValue::Parts parts;
    // Six numbers make one vertex, a point and two tangents; the seventh cannot fill another and
    // is dropped.
    for (double v : {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0}) parts.push_back(v);
    m.path = MaskPathValue::from_parts(parts);
    EXPECT_EQ(at(0), (raster::MaskPath{false, {{{1, 2}, {3, 4}, {5, 6}}}}));
}

TEST(Masks, EllipsePath) {
    const raster::MaskPath p = ellipse_path(0, 0, 200, 100);
    ASSERT_TRUE(p.closed);
    ASSERT_EQ(p.vertices.size(), 4u);
    const raster::Point2d points[] = {{100, 0}, {200, 50}, {100, 100}, {0, 50}};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(p.vertices[i].point, points[i]);
    // The tangent length is about 0.552285 of the radius: 100 gives 55.2285 and 50 gives 27.6142.
    EXPECT_NEAR(p.vertices[0].out_tangent[0], 55.2285, 1e-4);
    EXPECT_NEAR(p.vertices[1].out_tangent[1], 27.6142, 1e-4);
    EXPECT_EQ(p.vertices[2].out_tangent, (raster::Point2d{-p.vertices[0].out_tangent[0], 0}));
    // A negative zero compares equal to 0, so only signbit can tell them apart.
    EXPECT_TRUE(std::signbit(p.vertices[0].in_tangent[1]));
}

}  // namespace
}  // namespace compositor
