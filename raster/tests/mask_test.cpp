/*
 * Checks how mask outlines become coverage pictures, from vertex lists through path validation and
 * filling to expansion, feathering and the combining of several masks. Most expected values come
 * from plain geometry: polygon builds an outline of straight edges, rasterize_masks fills it, and
 * total adds up the samples, so that the sum is the covered area in pixels. Where position
 * matters, at reads single pixels instead. The last test draws through cairo directly and checks
 * how canvas pixels turn into coverage.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "raster/canvas.hpp"
#include "raster/mask_path.hpp"
#include "raster/masks.hpp"
#include "raster/testing/kernel_harness.hpp"

namespace raster {
namespace {

// Zero tangents on both sides make mask_path join such vertices with straight lines.
MaskVertex corner(double x, double y) { return {{x, y}, {0, 0}, {0, 0}}; }

FrameMask polygon(std::vector<Point2d> points, MaskMode mode = MaskMode::Add) {
    FrameMask m;
    m.mode = mode;
    m.path.closed = true;
    for (const Point2d& p : points) m.path.vertices.push_back(corner(p[0], p[1]));
    return m;
}

// Sums in double. A fully covered pixel counts 1 and a partly covered one its fraction, so the
// result compares directly with an area.
double total(const PictureData& coverage) {
    double sum = 0;
    for (const float v : coverage.samples) sum += v;
    return sum;
}

// The index has no channel factor, so this reads correctly only from one-channel pictures. Neither
// coordinate is range-checked.
float at(const PictureData& p, std::uint64_t x, std::uint64_t y) { return p.samples[y * p.width + x]; }

TEST(MaskPath, SegmentsFromVertices) {
    const std::vector<MaskVertex> square = {corner(0, 0), corner(10, 0), corner(10, 10), corner(0, 10)};
    const auto verbs = [](const Path& p) {
        std::vector<PathVerb> v;
        for (const PathElement& e : p) v.push_back(e.verb);
        return v;
    };
    using enum PathVerb;
    // A closed path spells out the edge back to the first vertex before its Close, which gives
    // four lines for four corners. The open one stops after three.
    EXPECT_EQ(verbs(mask_path(square, true)), (std::vector{Move, Line, Line, Line, Line, Close}));
    EXPECT_EQ(verbs(mask_path(square, false)), (std::vector{Move, Line, Line, Line}));
    EXPECT_EQ(verbs(mask_path(std::vector{corner(3, 4)}, false)), (std::vector{Move}));
    // Even a lone vertex gets its closing line, here from (3, 4) to itself, while the same vertex
    // left open yields just the Move.
    EXPECT_EQ(verbs(mask_path(std::vector{corner(3, 4)}, true)), (std::vector{Move, Line, Close}));
    EXPECT_TRUE(mask_path({}, true).empty());

    std::vector<MaskVertex> curved = square;
    // One non-zero tangent component at either end is enough to make a segment a cubic, and NaN
    // counts as non-zero. So the edge from vertex 1 turns cubic, as does the one into vertex 3.
    curved[1].out_tangent = {0, NAN};
    curved[3].in_tangent = {-0.0, 2};
    const Path p = mask_path(curved, false);
    EXPECT_EQ(verbs(p), (std::vector{Move, Line, Cubic, Cubic}));
    // Tangents are offsets from their own vertex. The first control point is vertex 2 plus a zero
    // tangent, (10, 10), and the second is vertex 3 plus its in tangent, (0, 10) + (0, 2) = (0,
    // 12).
    EXPECT_EQ(p[3].points[0], (Point2d{10, 10}));
    EXPECT_EQ(p[3].points[1], (Point2d{0, 12}));
}

TEST(MaskPath, ValidationDropsPathsThatReachTenMillionPixels) {
    struct Case {
        const char* name;
        Path path;
        Affine transform;
        bool kept;
    };
    // One pixel short of the limit, so that a shift by 1 in the transform is enough to reach it.
    // The limit itself is already out.
    const Path line_to_far = {{PathVerb::Move, {Point2d{0, 0}}}, {PathVerb::Line, {Point2d{9999999, 0}}}};
    // the control points reach 1.2e7 but the curve itself only 0.75 of that
    const Path high_arch = {{PathVerb::Move, {Point2d{0, 0}}},
                            {PathVerb::Cubic, {Point2d{0, 1.2e7}, Point2d{1, 1.2e7}, Point2d{1, 0}}}};
    // The transform applies before the bounds are judged. The mirrored case maps x to -x - 1, so
    // 9,999,999 lands on -10,000,000 and is dropped. The arch peaks at 0.75 x 1.2e7 = 9e6 and is
    // kept, but scaled by 1.12 it peaks at 1.008e7 and is dropped.
    const Case cases[] = {
        {"bounds at 9,999,999", line_to_far, identity_affine, true},
        {"bounds at 10,000,000", line_to_far, {1, 0, 0, 1, 1, 0}, false},
        {"negative bounds", line_to_far, {-1, 0, 0, 1, -1, 0}, false},
        {"a curve judged by its outline, not its control points", high_arch, identity_affine, true},
        {"the same curve a little higher", high_arch, {1, 0, 0, 1.12, 0, 0}, false},
        {"a NaN point", {{PathVerb::Move, {Point2d{NAN, 0}}}}, identity_affine, false},
        {"an infinite transform", line_to_far, {1, 0, 0, 1, 0, INFINITY}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(validate_mask_path(c.path, c.transform).empty(), !c.kept) << c.name;
}

TEST(MaskCoverage, AreasOfSquaresAndExpansions) {
    // a closed square of side 100 turned 30 degrees about (100, 100)
    const double r = std::numbers::pi / 6;
    // Turning leaves the area at 100 x 100, while the slanted edges make it depend on partly
    // covered pixels. The corners lie about 70.7 from the centre, so the whole square stays inside
    // the 200 x 200 canvas.
    std::vector<Point2d> turned;
    for (const auto& [x, y] : {std::pair{-50.0, -50.0}, {50.0, -50.0}, {50.0, 50.0}, {-50.0, 50.0}})
        turned.push_back({100 + x * std::cos(r) - y * std::sin(r), 100 + x * std::sin(r) + y * std::cos(r)});
    const FrameMask square = polygon(turned);
    EXPECT_NEAR(total(*rasterize_masks(std::span(&square, 1), 200, 200, identity_affine, 1)), 10000, 2);

    // Growing by 3 makes a 16 x 16 square with corners rounded at radius 3. Each corner loses 9 -
    // 9 pi / 4, together (4 - pi) x 9, or about 7.7, leaving about 248.3. Shrinking by 3 leaves 4
    // x 4 = 16. A NaN expansion acts like 0 and keeps the 100.
    FrameMask small = polygon({{20, 20}, {30, 20}, {30, 30}, {20, 30}});
    for (const auto& [expansion, area] : {std::pair{3.0f, 256 - (4 - std::numbers::pi) * 9},
                                          {-3.0f, 16.0}, {0.0f, 100.0}, {NAN, 100.0}}) {
        small.expansion = expansion;
        EXPECT_NEAR(total(*rasterize_masks(std::span(&small, 1), 50, 50, identity_affine, 1)), area, 2)
            << expansion;
    }
    // the expansion is in layer units: scale 2 maps the square to 20 x 20 and the 3 to 6
    small.expansion = 3;
    const Affine twice{2, 0, 0, 2, 0, 0};
    // The side becomes 20 + 2 x 6 = 32, so the full square is 1024 and the corners are rounded at
    // radius 6. Were the 3 not scaled, the side would be only 26.
    EXPECT_NEAR(total(*rasterize_masks(std::span(&small, 1), 100, 100, twice, 2)),
                1024 - (4 - std::numbers::pi) * 36, 2);
    // The square at 20..30 lies well inside the picture, yet nothing is drawn: a request wider
    // than 16384 gives blank coverage of the clamped size. Callers therefore can't count on
    // getting the width they asked for.
    const PictureHandle request = rasterize_mask_path(20000, 100, mask_path(small.path.vertices, true),
                                                      identity_affine, 0);
    EXPECT_EQ(request->width, 16384u);
    EXPECT_EQ(request->height, 100u);
    EXPECT_EQ(total(*request), 0.0);
    // A zero side still gives a handle that can be dereferenced, to a picture without samples.
    EXPECT_EQ(rasterize_mask_path(0, 5, {}, identity_affine, 0)->samples.size(), 0u);
}

TEST(MaskCoverage, QuadraticsFillAsTheirExactCubics) {
    // a glyph-like outline of quadratics, as the text layer hands it over
    const Path quads = {{PathVerb::Move, {Point2d{2, 10}}},
                        {PathVerb::Quad, {Point2d{10, -6}, Point2d{18, 10}}},
                        {PathVerb::Quad, {Point2d{10, 26}, Point2d{2, 10}}},
                        {PathVerb::Close, {}}};
    Path cubics = {{PathVerb::Move, {Point2d{2, 10}}}};
    // Raises a quadratic to the cubic of the same shape: each control point lies two thirds of the
    // way from its end point to q. From (2, 10) towards (10, -6) that is about (7.33, -0.67). Path
    // elements don't hold their start point, so p0 has to be passed in.
    const auto raise = [](Point2d p0, Point2d q, Point2d p1) {
        return PathElement{PathVerb::Cubic,
                           {Point2d{p0[0] + 2.0 / 3 * (q[0] - p0[0]), p0[1] + 2.0 / 3 * (q[1] - p0[1])},
                            Point2d{p1[0] + 2.0 / 3 * (q[0] - p1[0]), p1[1] + 2.0 / 3 * (q[1] - p1[1])}, p1}};
    };
    cubics.push_back(raise({2, 10}, {10, -6}, {18, 10}));
    cubics.push_back(raise({18, 10}, {10, 26}, {2, 10}));
    cubics.push_back({PathVerb::Close, {}});
    const PictureHandle a = rasterize_mask_path(20, 20, quads, identity_affine, 0);
    // The comparison is of bits, not of areas, so a conversion that rounded differently enough to
    // move an edge sample would fail here.
    EXPECT_TRUE(test::same_bits(*a, *rasterize_mask_path(20, 20, cubics, identity_affine, 0)));
    // the lens between two parabolas of height 8 over a chord of 16: 2 x 2/3 x 16 x 8
    EXPECT_NEAR(total(*a), 2 * 2.0 / 3 * 16 * 8, 1);
}

TEST(MaskGuard, FarVerticesStillCoverTheCanvas) {
    // the rasteriser alone wraps coordinates beyond about 8,388,608 and covers nothing
    for (const double far : {8000000.0, 8400000.0, 9999999.0}) {
        // The long edge runs along x + y = far - 10, far beyond the canvas, so all 20 x 20 pixels
        // lie inside and the total must be exactly 400.
        const FrameMask triangle = polygon({{-10, -10}, {far, -10}, {-10, far}});
        const PictureHandle c = rasterize_masks(std::span(&triangle, 1), 20, 20, identity_affine, 1);
        EXPECT_EQ(total(*c), 400.0) << far;
        FrameMask grown = triangle;
        // With far at 9,999,999 the grown outline passes ten million, and the canvas must still be
        // covered.
        grown.expansion = 5;
        EXPECT_EQ(total(*rasterize_masks(std::span(&grown, 1), 20, 20, identity_affine, 1)), 400.0) << far;
        FrameMask shrunk = triangle;
        shrunk.expansion = -15;
        // What remains of the canvas runs from 5 to 20 on both axes, 15 x 15 = 225.
        EXPECT_NEAR(total(*rasterize_masks(std::span(&shrunk, 1), 20, 20, identity_affine, 1)), 225, 1)
            << "the edges along x = -10 and y = -10 move to 5: " << far;
    }
    // The same triangle with its vertices on the limit is dropped whole rather than clipped, so
    // the canvas stays empty although the outline surrounds it.
    const FrameMask dropped = polygon({{-10, -10}, {10000000, -10}, {-10, 10000000}});
    EXPECT_EQ(total(*rasterize_masks(std::span(&dropped, 1), 20, 20, identity_affine, 1)), 0.0);

    // a curve swinging far out and back keeps its winding: a huge loop around the canvas
    FrameMask loop;
    loop.path.closed = true;
    // Both curves swing 0.75 x 6e6 = 4.5e6 pixels away, one up and one down, which stays below the
    // validation limit. They cross the canvas's rows only close to x = -5 and x = 25, outside its
    // columns 0 to 20.
    loop.path.vertices = {{{-5, 10}, {0, 0}, {0, -6e6}}, {{25, 10}, {0, -6e6}, {0, 6e6}}};
    loop.path.vertices[0].in_tangent = {0, 6e6};
    EXPECT_NEAR(total(*rasterize_masks(std::span(&loop, 1), 20, 20, identity_affine, 1)), 400.0, 0.5);

    // One NaN vertex discards the whole path; the finite points around it are not filled on their
    // own.
    const Path nan_point = {{PathVerb::Move, {Point2d{0, 0}}}, {PathVerb::Line, {Point2d{NAN, 5}}},
                            {PathVerb::Line, {Point2d{5, 5}}}};
    EXPECT_EQ(total(*rasterize_mask_path(20, 20, nan_point, identity_affine, 0)), 0.0);
    const FrameMask wide = polygon({{5, 5}, {15, 5}, {15, 15}, {5, 15}});
    FrameMask huge = wide;
    // The extremes end in the natural limits: a huge growth fills the canvas and a huge shrink
    // leaves nothing.
    huge.expansion = 1e30f;
    EXPECT_EQ(total(*rasterize_masks(std::span(&huge, 1), 20, 20, identity_affine, 1)), 400.0);
    huge.expansion = -1e30f;
    EXPECT_EQ(total(*rasterize_masks(std::span(&huge, 1), 20, 20, identity_affine, 1)), 0.0);
}

TEST(MaskCoverage, FeatherIsAGaussianOfHalfItsWidth) {
    // a step edge at x = 50 across a 100 x 8 canvas
    FrameMask step = polygon({{-10, -10}, {50, -10}, {50, 20}, {-10, 20}});
    // A feather of 2 is a sigma of 1 pixel. The other three edges lie at least 10 pixels outside
    // the canvas, so just the one at x = 50 shows in the row that is read.
    step.feather = 2;
    const PictureHandle soft = rasterize_masks(std::span(&step, 1), 100, 8, identity_affine, 1);
    for (std::uint64_t x = 40; x < 60; ++x) {
        // The share of the Gaussian on the covered side, taken at the pixel's centre: about 0.69
        // at x = 49 and 0.31 at x = 50.
        const double normal = 0.5 * std::erfc((x + 0.5 - 50) / std::numbers::sqrt2);
        EXPECT_NEAR(at(*soft, x, 4), normal, 0.01) << x;
    }
    step.feather = 0;
    const PictureHandle hard = rasterize_masks(std::span(&step, 1), 100, 8, identity_affine, 1);
    // A sigma of 0.25 leaves the picture bit for bit as it was without a feather.
    step.feather = 0.5;
    EXPECT_TRUE(test::same_bits(*rasterize_masks(std::span(&step, 1), 100, 8, identity_affine, 1), *hard));
    step.feather = 1;
    EXPECT_FALSE(test::same_bits(*rasterize_masks(std::span(&step, 1), 100, 8, identity_affine, 1), *hard))
        << "sigma 0.5 blurs";
    EXPECT_EQ(at(*hard, 49, 4), 1.0f);
    EXPECT_EQ(at(*hard, 50, 4), 0.0f);

    // a feather at an absurd scale (a layer of tiny units) is held to a sigma of 4096 pixels
    // instead of running passes of a billion-pixel window
    FrameMask scaled = polygon({{-1e-7, -1e-7}, {5e-8, -1e-7}, {5e-8, 2e-7}, {-1e-7, 2e-7}});
    // On the canvas the outline spans x from -100 to 50, so the left half is full and the right
    // half empty. A sigma far wider than the canvas averages the two to 0.5 everywhere, which
    // holds only because the blur doesn't count the area beyond the canvas as empty.
    scaled.feather = 1000;
    const PictureHandle flat =
        rasterize_masks(std::span(&scaled, 1), 100, 8, {1e9, 0, 0, 1e9, 0, 0}, 1e9);
    for (const float v : flat->samples) ASSERT_NEAR(v, 0.5f, 0.01f);
}

TEST(MaskCoverage, ModesCombineInListOrder) {
    // a left square A over x 0..10 and a right one B over x 10..20 of a 20 x 10 canvas;
    // F is A widened to x 0..15, overlapping B on 10..15
    const FrameMask a = polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    const FrameMask b = polygon({{10, 0}, {20, 0}, {20, 10}, {10, 10}});
    const FrameMask f = polygon({{0, 0}, {15, 0}, {15, 10}, {0, 10}});
    // Takes the mask by value, so a, b and f stay unchanged and can be used again in later cases.
    const auto with = [](FrameMask m, MaskMode mode, bool inverted = false, float opacity = 1) {
        m.mode = mode;
        m.inverted = inverted;
        m.opacity = opacity;
        return m;
    };
    struct Case {
        const char* name;
        std::vector<FrameMask> masks;
        float left, middle, right;  // at x = 5, 12, 17
    };
    using enum MaskMode;
    // A leading subtract starts from full coverage, a leading add from none. Inversion comes
    // before opacity: inside A the inverted add gives (1 - 1) x 0.5 = 0 and outside it (1 - 0) x
    // 0.5 = 0.5. In the overlap at x = 12, two differences of 1 cancel to 0.
    const Case cases[] = {
        {"one add: its coverage times its opacity", {with(a, Add, false, 0.5f)}, 0.5f, 0, 0},
        {"one subtract: 1 - coverage x opacity", {with(a, Subtract, false, 0.5f)}, 0.5f, 1, 1},
        {"one intersect: its coverage", {with(a, Intersect)}, 1, 0, 0},
        {"one none: all 1", {with(a, None)}, 1, 1, 1},
        {"a later none changes nothing", {with(a, Add), with(b, None)}, 1, 0, 0},
        {"two full adds never pass 1", {with(f, Add), with(b, Add)}, 1, 1, 1},
        {"add then subtract", {with(f, Add), with(b, Subtract)}, 1, 0, 0},
        {"add then intersect", {with(f, Add), with(b, Intersect)}, 0, 1, 0},
        {"two equal differences cancel", {with(f, Difference), with(f, Difference)}, 0, 0, 0},
        {"differences of overlapping masks", {with(f, Difference), with(b, Difference)}, 1, 0, 1},
        {"an inverted add at opacity 0.5", {with(a, Add, true, 0.5f)}, 0, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        const PictureHandle g = rasterize_masks(c.masks, 20, 10, identity_affine, 1);
        EXPECT_FLOAT_EQ(at(*g, 5, 5), c.left) << c.name;
        EXPECT_FLOAT_EQ(at(*g, 12, 5), c.middle) << c.name;
        EXPECT_FLOAT_EQ(at(*g, 17, 5), c.right) << c.name;
    }
}

TEST(Canvas, CoverageOfBothFormats) {
    for (const Canvas::Format format : {Canvas::Format::Coverage, Canvas::Format::Colour}) {
        std::optional<Canvas> canvas = Canvas::create(7, 3, format);
        ASSERT_TRUE(canvas);
        EXPECT_EQ(total(*canvas_to_coverage(*canvas, 7, 3)), 0.0) << "starts transparent";
        // The path has to be in the context before cairo_fill, which fills the current path and
        // then clears it.
        canvas->add_path({{PathVerb::Move, {Point2d{0, 0}}}, {PathVerb::Line, {Point2d{4, 0}}},
                          {PathVerb::Line, {Point2d{4, 3}}}, {PathVerb::Line, {Point2d{0, 3}}},
                          {PathVerb::Close, {}}});
        cairo_set_source_rgba(canvas->context(), 1, 1, 1, 0.5);
        cairo_fill(canvas->context());
        // Asks for more than the 7 x 3 canvas holds; the surplus column and row read as 0.
        const PictureHandle c = canvas_to_coverage(*canvas, 9, 4);
        EXPECT_EQ(c->channels, 1u);
        // The opacity of 0.5 is stored in 8 bits as 128, hence 128 / 255 and not exactly 0.5. The
        // 4 x 3 rectangle covers 12 whole pixels, which gives the total below.
        EXPECT_EQ(at(*c, 0, 0), 128.0f / 255.0f);
        EXPECT_EQ(at(*c, 4, 1), 0.0f);
        EXPECT_EQ(at(*c, 8, 3), 0.0f) << "beyond the canvas";
        EXPECT_NEAR(total(*c), 12 * 128.0 / 255.0, 1e-4);
        EXPECT_EQ(canvas_to_coverage(*canvas, 0, 4)->samples.size(), 0u);
    }
    // Creation fails by an empty optional, for a zero side as well as for a width of 16385.
    EXPECT_FALSE(Canvas::create(0, 3, Canvas::Format::Coverage));
    EXPECT_FALSE(Canvas::create(16385, 3, Canvas::Format::Coverage));
}

}  // namespace
}  // namespace raster
