// A scene drawn column band by column band, the bands side by side on the raster's threads into
// one pixmap, gives the pixels of the scene drawn whole, wherever the bands' edges cut through
// fills, outlines and paths; pictures resampled across an edge round a step otherwise there.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "gradient_picture.hpp"
#include "platform/ui/renderer.hpp"

namespace platform::ui {
namespace {

constexpr Size canvas{200, 40};

Quad filled(Bounds b, Hsla colour, float radius = 0) {
    Quad q;
    q.bounds = b;
    q.radii = Corners<float>::all(radius);
    q.background.solid = colour;
    return q;
}

Scene opaque_ground() {
    Scene scene;
    scene.push({filled(bounds(0, 0, canvas.width, canvas.height), rgb(0x202428)), std::nullopt, 1});
    return scene;
}

// The scene drawn in column bands from the edges' list, each band a job of its own.
Pixmap in_bands(const Scene& scene, float scale, const std::vector<std::int32_t>& edges) {
    Pixmap p;
    p.width = std::uint32_t(canvas.width * scale);
    p.height = std::uint32_t(canvas.height * scale);
    p.bgra.resize(std::size_t(p.width) * p.height * 4);
    std::vector<std::function<void()>> jobs;
    for (std::size_t k = 0; k + 1 < edges.size(); ++k)
        jobs.push_back([&, k] { render_scene_columns(scene, scale, p, edges[k], edges[k + 1]); });
    run_raster_jobs(jobs);
    return p;
}

TEST(RenderColumns, BandsDrawTheScenesPixels) {
    struct Case {
        const char* name;
        std::function<void(Scene&)> add;
    };
    const std::vector<Case> cases{
        {"fills off the pixel grid, thin and wide, opaque and translucent",
         [](Scene& s) {
             for (int k = 0; k < 60; ++k)
                 s.push({filled(bounds(3.3f * float(k), 4.25f + float(k % 7), 1.5f, 20.6f),
                                hsla(0.1f * float(k % 10), 0.7f, 0.5f, k % 3 ? 1.f : 0.45f)),
                         std::nullopt, 1});
             s.push({filled(bounds(10.4f, 30.2f, 170.3f, 6.7f), rgb(0x3b6ea5)), std::nullopt, 1});
         }},
        {"rounded and outlined boxes",
         [](Scene& s) {
             for (int k = 0; k < 5; ++k) {
                 Quad q = filled(bounds(2.6f + 39.7f * float(k), 5.5f, 36.2f, 28.3f),
                                 rgb(0x5d8a3c).with_alpha(0.3f), 8);
                 q.border_widths = Edges<float>::all(2);
                 q.border_color = rgb(0xf0c419);
                 s.push({q, std::nullopt, 1});
             }
         }},
        {"a polygon",
         [](Scene& s) {
             Path path;
             path.move_to({5.5f, 35}).line_to({120.25f, 3.5f}).line_to({194.7f, 37.1f});
             s.push({PathFill{std::move(path.close()), rgb(0xaa3355).with_alpha(0.55f)},
                     std::nullopt, 1});
         }},
    };
    for (const Case& c : cases) {
        Scene scene = opaque_ground();
        c.add(scene);
        for (const float scale : {1.f, 2.f}) {
            SCOPED_TRACE(testing::Message() << c.name << ", scale " << scale);
            const Pixmap whole = render_scene(scene, canvas, scale, transparent_black());
            const auto w = std::int32_t(whole.width);
            for (const std::vector<std::int32_t>& edges :
                 {std::vector<std::int32_t>{0, w}, {0, 1, 37, 90, 91, 160, w},
                  {0, w / 4, w / 2, 3 * w / 4, w}}) {
                const PixmapDifference d = compare(in_bands(scene, scale, edges), whole, 0);
                EXPECT_TRUE(d.same_size);
                EXPECT_EQ(d.differing, 0u) << "largest difference " << int(d.largest);
            }
        }
    }
}

// Pictures resampled at fractional places, clipped to a box: bands cut between them draw their
// pixels; a band's edge through one starts its resampling there, a step of rounding off at most.
TEST(RenderColumns, PicturesCutBetweenOrThrough) {
    Scene scene = opaque_ground();
    const auto picture = gradient_picture(100, 56);
    const Bounds clip = bounds(7.3f, 3, 180.6f, 34);
    for (int k = 0; k < 4; ++k)
        scene.push({ImageQuad{bounds(7.3f + 48 * float(k), 3, 40.71f, 34), clip, {}, picture},
                    std::nullopt, 1});
    for (const float scale : {1.f, 2.f}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        const Pixmap whole = render_scene(scene, canvas, scale, transparent_black());
        const auto at = [&](float x) { return std::int32_t(x * scale); };
        const Pixmap between = in_bands(scene, scale, {0, at(52), at(100), at(148), at(200)});
        EXPECT_EQ(compare(between, whole, 0).differing, 0u);
        const Pixmap through = in_bands(scene, scale, {0, at(30), at(77), at(121), at(200)});
        EXPECT_EQ(compare(through, whole, 1).differing, 0u);
    }
}

// Columns outside the pixmap are left out; the columns around a band keep their pixels.
TEST(RenderColumns, DrawsOnlyItsColumnsInsideThePixmap) {
    Scene scene = opaque_ground();
    Pixmap p;
    p.width = std::uint32_t(canvas.width);
    p.height = std::uint32_t(canvas.height);
    p.bgra.assign(std::size_t(p.width) * p.height * 4, 0);
    render_scene_columns(scene, 1, p, -20, 10);
    render_scene_columns(scene, 1, p, 190, 260);
    render_scene_columns(scene, 1, p, 120, 100);
    const Rgba8 ground{0x20, 0x24, 0x28, 255};
    for (const std::uint32_t y : {0u, 39u}) {
        EXPECT_EQ(p.pixel(0, y), ground);
        EXPECT_EQ(p.pixel(9, y), ground);
        EXPECT_EQ(p.pixel(10, y), Rgba8{});
        EXPECT_EQ(p.pixel(110, y), Rgba8{});
        EXPECT_EQ(p.pixel(189, y), Rgba8{});
        EXPECT_EQ(p.pixel(190, y), ground);
        EXPECT_EQ(p.pixel(199, y), ground);
    }
}

}  // namespace
}  // namespace platform::ui
