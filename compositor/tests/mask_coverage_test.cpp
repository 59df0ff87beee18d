/*
 * Compares the summed coverage of a rasterised ellipse mask with the exact area of its cubic
 * outline, which a Python script computes from the control points.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "base/testing/command_run.hpp"
#include "compositor/masks.hpp"
#include "raster/masks.hpp"

namespace compositor {
namespace {

TEST(MaskCoverage, AnEllipseCoversTheAreaOfItsFourCubics) {
    raster::FrameMask ellipse;
    ellipse.path = ellipse_path(0, 0, 200, 100);
    // the control points of its four segments, for the exact area
    std::ostringstream points;
    // 17 digits carry a double through text unchanged.
    points.precision(17);
    const auto& v = ellipse.path.vertices;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const raster::MaskVertex& a = v[i];
        // The index wraps so that the last segment closes the path. Tangents are stored relative
        // to their vertex and are added to it.
        const raster::MaskVertex& b = v[(i + 1) % v.size()];
        points << " " << a.point[0] << " " << a.point[1] << " " << a.point[0] + a.out_tangent[0]
               << " " << a.point[1] + a.out_tangent[1] << " " << b.point[0] + b.in_tangent[0] << " "
               << b.point[1] + b.in_tangent[1] << " " << b.point[0] << " " << b.point[1];
    }
    const auto run = base::test::run_command(std::string(LUMORA_PYTHON) + " " LUMORA_TEST_DATA
                                             "/bezier_area.py" + points.str());
    ASSERT_EQ(run.status, 0) << run.output;
    const double exact = std::stod(run.output);
    // A true ellipse would have pi x 100 x 50, about 15707.96. The cubics enclose about 4.4 more,
    // beyond the tolerance of 2 below.
    EXPECT_NEAR(exact, 15712.36, 0.01);
    // The shift by 10 leaves a margin on each side, so no coverage is cut off.
    const raster::PictureHandle coverage =
        raster::rasterize_masks(std::span(&ellipse, 1), 220, 120, {1, 0, 0, 1, 10, 10}, 1);
    double sum = 0;
    for (const float c : coverage->samples) sum += c;
    EXPECT_NEAR(sum, exact, 2);
}

}  // namespace
}  // namespace compositor
