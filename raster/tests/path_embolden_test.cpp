#include "raster/path_embolden.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "base/testing/command_run.hpp"

namespace raster {
namespace {

// FreeType's positions are 26.6 fixed point: the tests hand it every coordinate times 64.
constexpr double fixed = 64;

// FreeType's emboldening of the same points, mapped back into the path's elements.
Path freetype_emboldened(const Path& path, double x_strength, double y_strength) {
    std::vector<FT_Vector> points;
    std::vector<char> tags;
    std::vector<short> ends;
    bool open = false;
    const auto end_contour = [&] {
        if (open) ends.push_back(static_cast<short>(points.size() - 1));
        open = false;
    };
    for (const PathElement& e : path) {
        if (e.verb == PathVerb::Close || e.verb == PathVerb::Move) end_contour();
        if (e.verb == PathVerb::Close) continue;
        open = true;
        const int n = path_point_count(e.verb);
        for (int i = 0; i < n; ++i) {
            points.push_back(
                {std::lround(e.points[i][0] * fixed), std::lround(e.points[i][1] * fixed)});
            tags.push_back(i == n - 1                 ? FT_CURVE_TAG_ON
                           : e.verb == PathVerb::Quad ? FT_CURVE_TAG_CONIC
                                                      : FT_CURVE_TAG_CUBIC);
        }
    }
    end_contour();
    FT_Outline outline{};
    outline.n_contours = static_cast<short>(ends.size());
    outline.n_points = static_cast<short>(points.size());
    outline.points = points.data();
    outline.tags = tags.data();
    outline.contours = ends.data();
    EXPECT_EQ(FT_Outline_EmboldenXY(&outline, std::lround(x_strength * fixed),
                                    std::lround(y_strength * fixed)),
              0);
    Path out = path;
    std::size_t at = 0;
    for (PathElement& e : out)
        for (int i = 0; i < path_point_count(e.verb); ++i, ++at)
            e.points[i] = {points[at].x / fixed, points[at].y / fixed};
    return out;
}

struct Decomposed {
    Path path;
    bool open = false;
};

Decomposed& target(void* user) {
    return *static_cast<Decomposed*>(user);
}
Point2d point(const FT_Vector* v) {
    return {double(v->x), double(v->y)};
}

// A glyph's outline in font units, as FreeType reads it from the file.
Path glyph_outline(FT_Face face, char32_t c) {
    EXPECT_EQ(FT_Load_Glyph(face, FT_Get_Char_Index(face, c), FT_LOAD_NO_SCALE), 0);
    FT_Outline_Funcs funcs{};
    funcs.move_to = [](const FT_Vector* to, void* user) {
        Decomposed& d = target(user);
        if (d.open) d.path.push_back({PathVerb::Close, {}});
        d.path.push_back({PathVerb::Move, {point(to)}});
        d.open = true;
        return 0;
    };
    funcs.line_to = [](const FT_Vector* to, void* user) {
        target(user).path.push_back({PathVerb::Line, {point(to)}});
        return 0;
    };
    funcs.conic_to = [](const FT_Vector* c, const FT_Vector* to, void* user) {
        target(user).path.push_back({PathVerb::Quad, {point(c), point(to)}});
        return 0;
    };
    funcs.cubic_to = [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
        target(user).path.push_back({PathVerb::Cubic, {point(c1), point(c2), point(to)}});
        return 0;
    };
    Decomposed d;
    EXPECT_EQ(FT_Outline_Decompose(&face->glyph->outline, &funcs, &d), 0);
    if (d.open) d.path.push_back({PathVerb::Close, {}});
    return d.path;
}

// A closed polygon of whole units turning at random, sharply at times, with repeated points.
Path random_polygon(std::mt19937& random) {
    std::uniform_int_distribution<int> count(3, 12), coordinate(-400, 400), repeat(0, 5);
    Path path;
    const int n = count(random);
    for (int i = 0; i < n; ++i) {
        const Point2d p{double(coordinate(random)), double(coordinate(random))};
        path.push_back({i == 0 ? PathVerb::Move : PathVerb::Line, {p}});
        if (repeat(random) == 0) path.push_back({PathVerb::Line, {p}});
    }
    path.push_back({PathVerb::Close, {}});
    return path;
}

double farthest(const Path& a, const Path& b) {
    double worst = 0;
    for (std::size_t e = 0; e < a.size(); ++e)
        for (int i = 0; i < path_point_count(a[e].verb); ++i)
            worst = std::max(worst, std::hypot(a[e].points[i][0] - b[e].points[i][0],
                                               a[e].points[i][1] - b[e].points[i][1]));
    return worst;
}

TEST(PathEmbolden, MovesEveryPointAsFreeTypeDoes) {
    FT_Library library;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    struct Font {
        const char* pattern;  // quadratic TrueType outlines, cubic CFF ones
    };
    std::vector<std::pair<std::string, Path>> outlines;
    for (const Font font : {Font{"DejaVu Sans"}, Font{"Nimbus Sans:fontformat=CFF"}}) {
        const auto file =
            base::test::run_command(std::string("fc-match -f '%{file}' '") + font.pattern + "'");
        ASSERT_EQ(file.status, 0) << font.pattern;
        FT_Face face;
        ASSERT_EQ(FT_New_Face(library, file.output.c_str(), 0, &face), 0) << file.output;
        for (char32_t c : U"AaBgQ@&%8e\u00e9\u00df")
            outlines.emplace_back(std::string(font.pattern) + " U+" + std::to_string(c),
                                  glyph_outline(face, c));
        FT_Done_Face(face);
    }
    std::mt19937 random(24);
    for (int i = 0; i < 200; ++i)
        outlines.emplace_back("polygon " + std::to_string(i), random_polygon(random));

    // strengths in whole 26.6 steps, as FreeType holds them: a 2048-unit em's 24th, and uneven
    const std::pair<double, double> strengths[] = {
        {5461 / fixed, 5461 / fixed}, {3000 / fixed, 700 / fixed}, {0, 2000 / fixed}};
    for (const auto& [name, outline] : outlines)
        for (const auto& [x, y] : strengths) {
            const Path ours = embolden_path(outline, x, y);
            ASSERT_EQ(ours.size(), outline.size());
            // FreeType rounds its unit vectors to 16.16 fixed point; a sharp turn divides
            // the rounding by the small sum of its two edge directions
            EXPECT_LE(farthest(ours, freetype_emboldened(outline, x, y)),
                      0.002 * std::max(x, y) + 1 / fixed)
                << name << " by " << x << ", " << y;
        }
    FT_Done_FreeType(library);
}

TEST(PathEmbolden, GrowsABoxRightAndUpByTheStrength) {
    // clockwise and anticlockwise (y up), and a box drawn twice over
    const Path clockwise = {{PathVerb::Move, {Point2d{0, 0}}},
                            {PathVerb::Line, {Point2d{0, 10}}},
                            {PathVerb::Line, {Point2d{20, 10}}},
                            {PathVerb::Line, {Point2d{20, 0}}},
                            {PathVerb::Close, {}}};
    Path anticlockwise = {clockwise[0], clockwise[3], clockwise[2], clockwise[1], clockwise[4]};
    for (const Path& box : {clockwise, anticlockwise}) {
        const auto bounds = path_bounds(embolden_path(box, 4, 2));
        ASSERT_TRUE(bounds);
        EXPECT_NEAR(bounds->x0, 0, 1e-12);
        EXPECT_NEAR(bounds->y0, 0, 1e-12);
        EXPECT_NEAR(bounds->x1, 24, 1e-12);
        EXPECT_NEAR(bounds->y1, 12, 1e-12);
    }
    // no area: nothing moves
    const Path line = {{PathVerb::Move, {Point2d{0, 0}}},
                       {PathVerb::Line, {Point2d{10, 0}}},
                       {PathVerb::Close, {}}};
    EXPECT_EQ(embolden_path(line, 4, 4), line);
    EXPECT_EQ(embolden_path(clockwise, 0, 0), clockwise);
}

}  // namespace
}  // namespace raster
