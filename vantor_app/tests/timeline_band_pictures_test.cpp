// The timeline's rows kept as band pictures between frames: after each change of a run of views
// (scrolls by whole and by fractional pixels, both ways, a selection, new tiles, a zoom, a
// vertical scroll), the pictures show what painting the operations straight gives, to the
// rounding of a few pixels, and only the changed part is drawn again.

#include <gtest/gtest.h>

#include <random>

#include "platform/ui/renderer.hpp"
#include "platform/ui/scene.hpp"
#include "timeline_scene.hpp"
#include "vantor_app/editor/views/timeline/band_pictures.hpp"
#include "vantor_app/editor/views/timeline/paint.hpp"

namespace vantor_app::editor::timeline {
namespace {

namespace pui = platform::ui;
using testing::Scene;
using testing::secs;

constexpr pui::Size window{1240, 1020};

// The rows layer painted straight in the canvas, as the window paints it.
pui::Pixmap straight(const TimelineFrame& frame, pui::Bounds canvas, float scale) {
    pui::Scene scene;
    for (const TimelineDrawOp& op : frame.rows_layer->ops)
        if (auto primitive = timeline_primitive(op, canvas.origin))
            scene.push({std::move(*primitive), canvas, 1});
    return pui::render_scene(scene, window, scale, pui::transparent_black());
}

// The canvas's partly covered edges painted straight, and the pictures over them.
pui::Pixmap pictured(const BandPictures& pictures, std::span<const BandPicture> placed,
                     const TimelineFrame& frame, pui::Bounds canvas, float scale) {
    pui::Scene scene;
    for (const std::uint32_t k : pictures.edge_ops())
        if (auto primitive = timeline_primitive(frame.rows_layer->ops[k], canvas.origin))
            scene.push({std::move(*primitive), canvas, 1});
    for (const BandPicture& p : placed)
        scene.push({pui::ImageQuad{p.dest, std::nullopt, {}, p.image}, canvas, 1});
    return pui::render_scene(scene, window, scale, pui::transparent_black());
}

// Two video and two audio tracks of random clips: thumbnails, stills, fades, missing media,
// switched-off clips, transitions and caption cues.
void fill(Scene& s) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> length(0.05, 4), gap(0, 1.5);
    std::uint64_t id = 10;
    for (const std::uint64_t track : {testing::v1, testing::v2, testing::a1, testing::a2}) {
        double at = 0;
        while (at < 120) {
            const bool audio = track == testing::a1 || track == testing::a2;
            const std::uint64_t media = audio               ? testing::audio_media
                                        : id % 7 == 0       ? testing::still_media
                                        : id % 11 == 0      ? 104
                                                            : testing::video_media;
            auto& body = s.clip(track, id, secs(at), secs(length(random)),
                                "Clip " + std::to_string(id), document::MediaSource{media});
            body.enabled = id % 5 != 0;
            if (audio) {
                auto& sound = document::make_mut(body.audio);
                sound.fade_in = secs(0.3);
                sound.fade_out = secs(0.5);
            }
            at = (secs(at) + body.duration).seconds() + gap(random);
            ++id;
        }
    }
    std::vector<document::Shared<document::Transition>> transitions;
    for (int t = 0; t < 6; ++t) {
        document::Transition cross;
        cross.id = 500 + std::uint64_t(t);
        cross.at = secs(3 + 17 * t);
        cross.duration = secs(0.5);
        transitions.push_back(document::share(std::move(cross)));
    }
    s.track(testing::v1).transitions =
        document::share_list<document::Transition>(std::move(transitions));
    std::vector<document::Shared<document::Caption>> captions;
    for (int c = 0; c < 40; ++c)
        captions.push_back(
            document::share(document::Caption{secs(c * 3), secs(c * 3 + 2), "Line", {}}));
    s.sequence.captions = document::share_list<document::Caption>(std::move(captions));
    s.input.show_captions = true;
    s.missing = {104};
    s.input.selection.clips = {12, 40};
}

TEST(TimelineBandPictures, ShowWhatPaintingStraightShowsAndDrawOnlyWhatChanged) {
    Scene s;
    fill(s);
    struct Step {
        const char* name;
        std::function<void(Scene&)> change;
        float scale;
        // The share of the canvas drawn again, at most.
        double most_drawn;
        double least_drawn;
    };
    const std::vector<Step> steps{
        {"first frame", [](Scene&) {}, 1, 1, 1},
        {"nothing changed", [](Scene&) {}, 1, 0, 0},
        {"scrolled 40 px right", [](Scene& s) { s.input.view.scroll += 0.4; }, 1, 0.12, 0.03},
        {"scrolled 13 px left", [](Scene& s) { s.input.view.scroll -= 0.13; }, 1, 0.12, 0.01},
        {"scrolled 12.5 px", [](Scene& s) { s.input.view.scroll += 0.125; }, 1, 1, 1},
        {"another clip selected", [](Scene& s) { s.input.selection.clips = {11, 40}; }, 1, 0.1,
         0.001},
        {"tiles not yet there",
         [](Scene& s) {
             s.tiles.all_tiles = false;
             s.tiles.stills = false;
         },
         1, 1, 0.05},
        {"zoomed", [](Scene& s) { s.input.view.zoom = 37.5; }, 1, 1, 1},
        {"scrolled at the new zoom", [](Scene& s) { s.input.view.scroll += 2 / 37.5; }, 1, 0.1,
         0.001},
        {"shorter, scrolled down",
         [](Scene& s) {
             s.input.area = Point{1200, 250};
             s.input.view.vertical_scroll = 23;
         },
         1, 1, 1},
        {"twice the pixels", [](Scene&) {}, 2, 1, 1},
        {"twice the pixels, scrolled", [](Scene& s) { s.input.view.scroll += 0.5 / 37.5; }, 2,
         0.1, 0.001},
    };
    BandPictures pictures;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change(s);
        const auto frame = std::make_shared<const TimelineFrame>(s.build());
        const pui::Bounds canvas{{20, 40}, {frame->area.x, frame->area.y}};
        const auto placed = pictures.update(frame, canvas, step.scale);
        ASSERT_FALSE(placed.empty());
        // Positions moved by other sums of floats round alike but in a few pixels.
        const pui::Pixmap a = pictured(pictures, placed, *frame, canvas, step.scale);
        const pui::Pixmap b = straight(*frame, canvas, step.scale);
        EXPECT_EQ(pui::compare(a, b, 1).differing, 0u);
        EXPECT_LE(pui::compare(a, b, 0).differing, 40u);
        const double all = double(canvas.size.width * canvas.size.height) * step.scale * step.scale;
        EXPECT_LE(double(pictures.drawn_pixels()) / all, step.most_drawn);
        EXPECT_GE(double(pictures.drawn_pixels()) / all, step.least_drawn);
    }
}

// Bands drawn in strips side by side give the pixels of bands drawn in one piece, at one and two
// device pixels a point, with thumbnails, waveforms and the fills of the rows and the ground
// reaching past each band: a fill cut at a strip's edge may take the other of the raster's two
// fills, which round its own fractional edges a step apart, in a few pixels.
TEST(TimelineBandPictures, BandsDrawnInStripsEqualBandsDrawnWhole) {
    Scene s;
    fill(s);
    BandPictures strips;
    BandPictures whole(std::int64_t(1) << 40);
    const std::vector<std::pair<float, float>> views{{1, 0}, {1, 0.37f}, {2, 0.37f}, {2, 5.1f}};
    for (const auto& [scale, scroll] : views) {
        SCOPED_TRACE(::testing::Message() << "scale " << scale << ", scroll " << scroll);
        s.input.view.scroll = scroll;
        const auto frame = std::make_shared<const TimelineFrame>(s.build());
        const pui::Bounds canvas{{20, 40}, {frame->area.x, frame->area.y}};
        const auto in_strips = strips.update(frame, canvas, scale);
        const auto in_one = whole.update(frame, canvas, scale);
        ASSERT_EQ(in_strips.size(), in_one.size());
        ASSERT_FALSE(in_strips.empty());
        for (std::size_t k = 0; k < in_one.size(); ++k) {
            EXPECT_EQ(in_strips[k].dest, in_one[k].dest);
            const auto as_pixmap = [](const pui::Image& image) {
                return pui::Pixmap{image.width(), image.height(), image.bgra()};
            };
            const pui::Pixmap a = as_pixmap(*in_strips[k].image), b = as_pixmap(*in_one[k].image);
            EXPECT_EQ(pui::compare(a, b, 1).differing, 0u) << "band " << k;
            EXPECT_LE(pui::compare(a, b, 0).differing, 8u) << "band " << k;
        }
    }
}

// A canvas off the device pixel grid is kept too: the pictures hold its whole pixels, its
// partly covered edges are painted straight under them.
TEST(TimelineBandPictures, CanvasesOffThePixelGridAndTranslucentBackgrounds) {
    Scene s;
    fill(s);
    BandPictures pictures;
    const auto frame = std::make_shared<const TimelineFrame>(s.build());
    for (const pui::Bounds canvas : {pui::Bounds{{20.5f, 40.2f}, {1200, 400}},
                                     pui::Bounds{{0, 603.2f}, {1200, 400}}}) {
        const auto placed = pictures.update(frame, canvas, 1);
        ASSERT_FALSE(placed.empty());
        EXPECT_FALSE(pictures.edge_ops().empty());
        const pui::Pixmap a = pictured(pictures, placed, *frame, canvas, 1);
        const pui::Pixmap b = straight(*frame, canvas, 1);
        // Canvas positions off the grid round their sums of floats otherwise: a step at most.
        EXPECT_EQ(pui::compare(a, b, 1).differing, 0u);
    }
    s.input.colours.background = s.input.colours.background.with_alpha(0.5f);
    EXPECT_TRUE(
        pictures.update(std::make_shared<const TimelineFrame>(s.build()), {{20, 40}, {1200, 400}}, 1)
            .empty());
}

}  // namespace
}  // namespace vantor_app::editor::timeline
