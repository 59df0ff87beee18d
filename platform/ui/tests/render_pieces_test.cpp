// The kept canvas drawn in column strips side by side: where the strips are cut (shares of the
// pixels and primitives, never through a picture resampled or a gradient stepped across the cut),
// and that the strips give the pixels of the canvas drawn whole.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gradient_picture.hpp"
#include "platform/ui/renderer.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/test_app.hpp"
#include "raster_pieces.hpp"

namespace platform::ui {
namespace {

PrimitiveMark mark(QRect device, bool rounds_at_cuts = false) {
    PrimitiveMark m;
    m.device = device;
    m.rounds_at_cuts = rounds_at_cuts;
    return m;
}

// The edges run from the area's left column to one past its right, in order, and no cut runs
// through a primitive that rounds at cuts and meets the area.
void expect_sound_edges(const std::vector<int>& edges, const QRegion& area, const std::vector<PrimitiveMark>& marks) {
    ASSERT_GE(edges.size(), 2u);
    EXPECT_EQ(edges.front(), area.boundingRect().left());
    EXPECT_EQ(edges.back(), area.boundingRect().right() + 1);
    for (std::size_t k = 1; k < edges.size(); ++k) EXPECT_LT(edges[k - 1], edges[k]);
    for (const PrimitiveMark& m : marks) {
        if (!m.rounds_at_cuts || !area.intersects(m.device)) continue;
        for (std::size_t k = 1; k + 1 < edges.size(); ++k)
            EXPECT_FALSE(edges[k] > m.device.left() && edges[k] <= m.device.right()) << "cut at " << edges[k];
    }
}

TEST(RenderPieces, CutsShareTheCostAndKeepOutOfWhatRoundsAtCuts) {
    EXPECT_TRUE(piece_columns(QRegion(), {}, 4).empty());

    // Without primitives the pixels alone share the strips.
    const QRegion area(QRect(40, 10, 800, 100));
    EXPECT_EQ(piece_columns(area, {}, 1), (std::vector<int>{40, 840}));
    EXPECT_EQ(piece_columns(area, {}, 4), (std::vector<int>{40, 240, 440, 640, 840}));
    const QRegion steps = QRegion(QRect(0, 0, 100, 100)) + QRegion(QRect(100, 0, 100, 300));
    EXPECT_EQ(piece_columns(steps, {}, 2), (std::vector<int>{0, 134, 200}));

    // Many primitives in a few columns make their strip narrower.
    std::vector<PrimitiveMark> crowded;
    for (int k = 0; k < 100; ++k) crowded.push_back(mark(QRect(40 + k, 10, 4, 100)));
    const std::vector<int> around_crowd = piece_columns(area, crowded, 2);
    ASSERT_EQ(around_crowd.size(), 3u);
    EXPECT_LT(around_crowd[1], 40 + 104);

    struct Case {
        const char* name;
        std::vector<PrimitiveMark> marks;
        std::size_t strips;
    };
    const std::vector<Case> cases{
        {"a resampled picture over a cut: the cut moves beside it", {mark(QRect(230, 0, 40, 200), true)}, 4},
        {"pictures over every cut's place", {mark(QRect(200, 0, 80, 200), true), mark(QRect(400, 0, 80, 200), true),
                                              mark(QRect(590, 0, 80, 200), true)}, 4},
        {"one outside the area", {mark(QRect(230, 200, 40, 20), true)}, 4},
        {"one wider than half a strip over a cut: that cut is left out", {mark(QRect(100, 0, 300, 20), true)}, 3},
        {"one as wide as the area: no cut", {mark(QRect(0, 0, 900, 20), true)}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<int> edges = piece_columns(area, c.marks, 4);
        expect_sound_edges(edges, area, c.marks);
        EXPECT_EQ(edges.size(), c.strips + 1);
    }
    // A picture drawn one to one does not move the cut.
    EXPECT_EQ(piece_columns(area, {mark(QRect(239, 0, 3, 200))}, 4)[1], 240);
}

Primitive fill(Bounds b, Background background) {
    Quad q;
    q.bounds = b;
    q.background = background;
    return {q, std::nullopt, 1};
}

// Resampled pictures and horizontal gradients side by side across a canvas wide enough for every
// strip, and a moving bar: each frame of the kept canvas, drawn whole or where the bar moved,
// equals the scene drawn whole.
TEST(RenderPieces, KeptCanvasInStripsEqualsTheSceneDrawnWhole) {
    constexpr Size canvas{800, 120};
    const auto picture = gradient_picture(100, 56);
    const auto scene_at = [&](float bar) {
        Scene scene;
        scene.push(fill(bounds(0, 0, canvas.width, canvas.height), Background{rgb(0x202428), {}}));
        // Wide enough to span the places of the even cuts of two and of eight strips.
        for (int k = 0; k < 6; ++k) {
            const float x = 3.3f + 132.1f * float(k);
            scene.push({ImageQuad{bounds(x, 4.5f, 130.1f, 50.2f), std::nullopt, {}, picture}, std::nullopt, 1});
            scene.push(fill(bounds(x, 60.25f, 130.1f, 20), linear_gradient(90, rgb(0xff0000), rgb(0x0000ff))));
            scene.push(fill(bounds(x + 2, 84.5f, 124.6f, 30), Background{hsla(0.1f * float(k), 0.7f, 0.5f, 0.6f), {}}));
        }
        // Below the pictures: a kept canvas's damage cut through a resampled picture rounds too.
        scene.push(fill(bounds(bar, 82, 1.5f, 38), Background{rgb(0xd70a0f), {}}));
        return scene;
    };
    for (const float scale : {1.f, 2.f}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        SceneRenderer kept;
        const struct {
            float bar;
            bool whole;
        } frames[] = {{10, true}, {10.5f, false}, {420.25f, false}, {420.25f, true}};
        for (const auto [bar, whole] : frames) {
            const Scene scene = scene_at(bar);
            if (whole) kept.invalidate();
            const Pixmap& pieces = kept.render(scene, canvas, scale, transparent_black());
            const PixmapDifference d = compare(pieces, render_scene(scene, canvas, scale, transparent_black()), 0);
            EXPECT_TRUE(d.same_size);
            EXPECT_EQ(d.differing, 0u) << "bar at " << bar << ", largest difference " << int(d.largest);
        }
    }
}

// Lines of text across every strip, each size one the process has not drawn before, at a scale
// that transforms the glyphs: the strips share the font engines the lines were shaped with, whose
// glyph caches are filled as they draw. Each canvas equals the scene drawn whole (under the
// address sanitizer, no glyph set is lost to strips filling the same cache at once).
TEST(RenderPieces, TextAcrossTheStripsEqualsTheSceneDrawnWhole) {
    constexpr Size canvas{1600, 240};
    TestApp app;  // makes the Qt application that shaping needs
    TextSystem text;
    for (int size = 9; size < 41; ++size) {
        SCOPED_TRACE(testing::Message() << "size " << size);
        TextStyle style;
        style.size = float(size) + 0.5f;
        style.line_height = style.size * 1.25f;
        style.color = rgb(0xf0f0f0);
        style.nowrap = true;
        const auto wrapped = text.layout(
            "The quick brown fox jumps over the lazy dog, then over the lazy dog's kennel, twice, "
            "and over the fence beside it: 0123456789 ÆØÅ æøå ßü",
            style, std::nullopt);
        ASSERT_FALSE(wrapped->lines.empty());
        Scene scene;
        scene.push(fill(bounds(0, 0, canvas.width, canvas.height), Background{rgb(0x202428), {}}));
        for (float y = 2; y + style.line_height < canvas.height; y += style.line_height)
            scene.push({GlyphRun{{2.25f, y}, style.line_height, wrapped->lines[0], style}, std::nullopt, 1});
        SceneRenderer kept;
        const Pixmap& pieces = kept.render(scene, canvas, 1.5f, transparent_black());
        const PixmapDifference d = compare(pieces, render_scene(scene, canvas, 1.5f, transparent_black()), 0);
        EXPECT_TRUE(d.same_size);
        EXPECT_EQ(d.differing, 0u) << "largest difference " << int(d.largest);
    }
}

}  // namespace
}  // namespace platform::ui
