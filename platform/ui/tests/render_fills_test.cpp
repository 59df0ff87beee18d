// Plain rectangles drawn in runs that share one painter state give the pixels of rectangles drawn
// each in a state of its own, and the primitives around a run keep their own opacity and clips; the raster's
// jobs all run, side by side, and hand back what they throw.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "platform/ui/renderer.hpp"

namespace platform::ui {
namespace {

Quad plain(Bounds b, Hsla colour) {
    Quad q;
    q.bounds = b;
    q.background.solid = colour;
    return q;
}

Rgba8 at(const Pixmap& p, std::uint32_t x, std::uint32_t y) { return p.pixel(x, y); }

// The rectangles over an opaque ground, in one run or, when `one_by_one`, each in a run of its
// own: a rounded quad right of them, at x 72 and on, ends each run.
Pixmap rectangles(std::span<const Bounds> rects, Hsla colour, float scale, bool one_by_one) {
    Quad stop = plain(bounds(72, 2, 6, 6), rgb(0x00ff00));
    stop.radii = Corners<float>::all(2);
    Scene scene;
    scene.push({plain(bounds(0, 0, 64, 48), rgb(0x808080)), std::nullopt, 1});
    for (const Bounds& r : rects) {
        if (one_by_one) scene.push({stop, std::nullopt, 1});
        scene.push({plain(r, colour), std::nullopt, 1});
    }
    Pixmap p = render_scene(scene, {80, 48}, scale, transparent_black());
    // Only the columns left of the stops.
    for (std::uint32_t y = 0; y < p.height; ++y)
        std::fill_n(p.bgra.begin() + (std::size_t(y) * p.width + std::size_t(68 * scale)) * 4,
                    std::size_t(p.width - std::uint32_t(68 * scale)) * 4, 0);
    return p;
}

TEST(RenderFills, RunsOfPlainRectanglesEqualRectanglesDrawnOneByOne) {
    const std::vector<Bounds> rects{
        bounds(4, 4, 20, 10),            // whole pixels
        bounds(6.3f, 16.7f, 1.5f, 25.2f),  // a waveform bar's fractional edges
        bounds(30.25f, 3.5f, 0.4f, 0.6f),  // under a pixel both ways
        bounds(0.5f, 44.5f, 63.25f, 3),    // across the canvas
        bounds(40, 20, 2, 3),               // overlapping the next
        bounds(41.5f, 21.5f, 10.1f, 9.9f),
    };
    for (const float scale : {1.f, 2.f}) {
        for (const Hsla colour : {rgb(0xd70a0f), hsla(0.6f, 0.8f, 0.5f, 0.4f)}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << ", alpha " << colour.a);
            const Pixmap run = rectangles(rects, colour, scale, false);
            const Pixmap single = rectangles(rects, colour, scale, true);
            const PixmapDifference d = compare(run, single, 0);
            EXPECT_TRUE(d.same_size);
            EXPECT_EQ(d.differing, 0u);
            // The rectangles show: the whole-pixel one in its colour over the ground.
            EXPECT_NE(at(run, std::uint32_t(10 * scale), std::uint32_t(8 * scale)), at(run, 2, 2));
        }
    }
}

TEST(RenderFills, PrimitivesAroundARunKeepTheirOpacityAndClips) {
    const Hsla red = rgb(0xff0000);
    for (const float scale : {1.f, 2.f}) {
        SCOPED_TRACE(scale);
        const auto px = [&](float v) { return std::uint32_t(v * scale); };
        Scene scene;
        // A half-transparent rounded quad, then a plain rectangle: the rectangle is opaque.
        Quad rounded = plain(bounds(0, 0, 20, 20), rgb(0x0000ff));
        rounded.radii = Corners<float>::all(4);
        scene.push({rounded, std::nullopt, 0.5f});
        scene.push({plain(bounds(24, 0, 10, 10), red), std::nullopt, 1});
        // A half-transparent plain rectangle stays half transparent after a run.
        scene.push({plain(bounds(40, 0, 10, 10), red), std::nullopt, 0.5f});
        // A plain rectangle cut by its mask is cut, and the next one is not.
        scene.push({plain(bounds(0, 30, 20, 10), red), bounds(0, 30, 10, 10), 1});
        scene.push({plain(bounds(24, 30, 20, 10), red), std::nullopt, 1});
        const Pixmap p = render_scene(scene, {64, 48}, scale, transparent_black());

        EXPECT_NEAR(at(p, px(10), px(10)).a, 128, 1);
        EXPECT_EQ(at(p, px(28), px(5)), (Rgba8{255, 0, 0, 255}));
        EXPECT_NEAR(at(p, px(45), px(5)).a, 128, 1);
        EXPECT_EQ(at(p, px(5), px(35)), (Rgba8{255, 0, 0, 255}));
        EXPECT_EQ(at(p, px(15), px(35)).a, 0);
        EXPECT_EQ(at(p, px(40), px(35)), (Rgba8{255, 0, 0, 255}));
    }
}

// A rectangle off the pixel grid gives each pixel it touches its covered share of the colour,
// over what lies there, as antialiasing does; a large one, and one in a kept canvas's damage
// alone, alike.
TEST(RenderFills, FractionalEdgesGivePixelsTheirCoveredShare) {
    struct Case {
        const char* name;
        Bounds rect;
        Hsla colour;
        std::uint32_t x, y;
        // The pixel's channels over the black ground: its covered share of the colour.
        double share;
    };
    const Hsla white = rgb(0xffffff), translucent = hsla(0, 0, 1, 0.5f);
    const Case cases[] = {
        {"a waveform bar's left column", bounds(10.25f, 4, 1.5f, 30), white, 10, 10, 0.75},
        {"its right column", bounds(10.25f, 4, 1.5f, 30), white, 11, 10, 0.75},
        {"its top corner", bounds(10.25f, 4.5f, 1.5f, 30), white, 10, 4, 0.375},
        {"within one pixel", bounds(20.2f, 20.4f, 0.5f, 0.5f), white, 20, 20, 0.25},
        {"translucent", bounds(30.5f, 10, 3, 3), translucent, 30, 11, 0.25},
        {"translucent, whole", bounds(30.5f, 10, 3, 3), translucent, 31, 11, 0.5},
        {"larger than the straight fill takes", bounds(0.5f, 40.5f, 100, 60), white, 0, 50, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        scene.push({plain(bounds(0, 0, 120, 120), rgb(0x000000)), std::nullopt, 1});
        scene.push({plain(c.rect, c.colour), std::nullopt, 1});
        const Pixmap p = render_scene(scene, {120, 120}, 1, transparent_black());
        const Rgba8 got = at(p, c.x, c.y);
        EXPECT_NEAR(got.r, 255 * c.share, 1.5);
        EXPECT_EQ(got.r, got.g);
        EXPECT_EQ(got.a, 255);
        // The kept canvas draws the same pixels when only the rectangle's part of it changed.
        SceneRenderer renderer;
        Scene ground;
        ground.push({plain(bounds(0, 0, 120, 120), rgb(0x000000)), std::nullopt, 1});
        (void)renderer.render(ground, {120, 120}, 1, transparent_black());
        const Pixmap& kept = renderer.render(scene, {120, 120}, 1, transparent_black());
        EXPECT_LT(renderer.repainted_pixels(), 120u * 120u);
        EXPECT_EQ(compare(kept, p, 0).differing, 0u);
    }
}

TEST(RenderFills, RasterJobsAllRunAndHandBackTheirFirstFailure) {
    std::atomic<int> ran = 0;
    std::vector<std::function<void()>> jobs;
    for (int k = 0; k < 12; ++k)
        jobs.push_back([&] {
            // A job that runs jobs of its own runs them on its thread.
            const std::function<void()> inner[] = {[&] { ++ran; }};
            run_raster_jobs(inner);
        });
    run_raster_jobs(jobs);
    EXPECT_EQ(ran, 12);

    jobs.push_back([] { throw std::runtime_error("no pixels"); });
    EXPECT_THROW(run_raster_jobs(jobs), std::runtime_error);
    EXPECT_EQ(ran, 24);
    run_raster_jobs({});
}

}  // namespace
}  // namespace platform::ui
