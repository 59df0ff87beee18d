#include "compositor/gpu_walk.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "compositor/frame_renderer.hpp"
#include "gpu_fixtures.hpp"
#include "walk_fixtures.hpp"

namespace compositor {
namespace {

using test::frame;
using test::layer_with;
using test::placed_at;
using test::solid;

// A keyed 256 x 144 picture at half precision with an alpha ramp from left to right.
raster::Picture ramp_picture() {
    raster::PictureData p = testing::random_picture(256, 144, 7);
    for (std::size_t y = 0; y < 144; ++y)
        for (std::size_t x = 0; x < 256; ++x) {
            float* px = p.samples.data() + (y * 256 + x) * 4;
            const float a = testing::to_half_precision(float(x) / 255.0f);
            for (int c = 0; c < 3; ++c)
                px[c] = testing::to_half_precision(std::fmin(px[c], 1.0f) * a);
            px[3] = a;
        }
    return *raster::Picture::from_rgba_f32(std::move(p.samples), 256, 144, 4);
}

const raster::Picture& pixels() {
    static const raster::Picture picture = ramp_picture();
    return picture;
}

LayerSample pixels_at(double x, double y, float opacity = 1) {
    return placed_at(PixelsSource{pixels(), 256, 144}, x, y, opacity);
}

FrameLayer backdrop() {
    return layer_with({placed_at(solid(320, 180, {0.3f, 0.15f, 0.05f, 0.8f}), 0, 0)});
}

raster::FrameMask box_mask(raster::MaskMode mode, bool inverted = false, float feather = 0,
                           float expansion = 0) {
    raster::FrameMask m;
    m.path.closed = true;
    m.path.vertices = {{{40, 20}, {0, 0}, {0, 0}},
                       {{200, 30}, {0, 0}, {0, 0}},
                       {{180, 120}, {0, 0}, {0, 0}},
                       {{30, 110}, {0, 0}, {0, 0}}};
    m.mode = mode;
    m.inverted = inverted;
    m.feather = feather;
    m.expansion = expansion;
    return m;
}

struct WalkCase {
    std::string name;
    FrameDescription description;
    // Threshold looks (dissolve, hard mix, the colour picks, hard-edged transitions) are
    // judged by differing pixels.
    bool hard_edges = false;
};

FrameDescription nested(int levels) {
    FrameDescription d =
        frame(320, 180, {layer_with({placed_at(solid(100, 80, {0, 0.5f, 0.25f, 1}), 10, 10)})});
    for (int i = 0; i < levels; ++i)
        d = frame(320, 180, {layer_with({placed_at(CompSource{d}, 1, 1)})});
    return d;
}

// A wipe or iris without feather cuts along an edge.
bool hard_edged(const raster::Transition& t) {
    if (const auto* wipe = std::get_if<raster::WipeTransition>(&t)) return wipe->feather == 0;
    return std::holds_alternative<raster::IrisTransition>(t);
}

std::vector<WalkCase> walk_cases() {
    std::vector<WalkCase> cases;
    for (std::uint8_t m = 0; m < 28; ++m) {
        const auto mode = *raster::blend_mode_from_byte(m);
        cases.push_back(
            {"blend " + std::string(raster::blend_mode_name(mode)),
             frame(320, 180, {backdrop(), layer_with({pixels_at(20, 10, 0.5f)}, mode)}),
             mode == raster::BlendMode::Dissolve || mode == raster::BlendMode::HardMix ||
                 mode == raster::BlendMode::DarkerColor || mode == raster::BlendMode::LighterColor});
    }
    for (std::uint8_t m = 0; m < 5; ++m)
        for (const auto& [inverted, feather, expansion] : {std::tuple{false, 0.0f, 0.0f},
                                                           {true, 0.0f, 0.0f},
                                                           {false, 2.0f, 0.0f},
                                                           {false, 0.0f, 3.0f},
                                                           {false, 0.0f, -3.0f}}) {
            LayerSample s = pixels_at(20, 10);
            s.masks = {box_mask(raster::MaskMode::Add),
                       box_mask(*raster::mask_mode_from_byte(m), inverted, feather, expansion)};
            s.masks[1].path.vertices[0].point = {90, 0};
            cases.push_back({"mask " + std::to_string(m) + (inverted ? " inverted" : "") +
                                 " feather " + std::to_string(feather) + " expansion " +
                                 std::to_string(expansion),
                             frame(320, 180, {backdrop(), layer_with({s})})});
        }
    for (std::uint8_t m = 0; m < 4; ++m) {
        FrameLayer l = layer_with({pixels_at(20, 10)});
        l.matte = Matte{*raster::matte_mode_from_byte(m), layer_with({pixels_at(60, 30)})};
        cases.push_back({"matte " + std::to_string(m), frame(320, 180, {backdrop(), l})});
    }
    {
        LayerSample s = placed_at(NoneSource{}, 0, 0);
        s.masks = {box_mask(raster::MaskMode::Subtract)};
        s.effects = {raster::ColorCorrectEffect{0.5f, 0.2f, 0.1f, 0.1f, 0.2f, 0.3f, 20, 0.1f}};
        FrameLayer adjustment = layer_with({s});
        adjustment.adjustment = true;
        cases.push_back(
            {"adjustment",
             frame(320, 180, {backdrop(), layer_with({pixels_at(20, 10)}), adjustment})});
    }
    cases.push_back(
        {"motion blur", frame(320, 180,
                              {backdrop(), layer_with({pixels_at(20, 10), pixels_at(25, 12),
                                                       pixels_at(30, 14)})})});
    const FrameDescription from = frame(320, 180, {backdrop(), layer_with({pixels_at(20, 10)})});
    const FrameDescription to =
        frame(320, 180,
              {layer_with({placed_at(solid(320, 180, {0, 0.2f, 0.6f, 1}), 0, 0)}),
               layer_with({pixels_at(60, 30)})});
    const raster::Transition transitions[] = {
        raster::CrossDissolveTransition{},
        raster::DipToColorTransition{{1, 0.5, 0, 1}},
        raster::WipeTransition{30, 0},
        raster::WipeTransition{30, 12},
        raster::PushTransition{raster::TransitionDirection::Left},
        raster::SlideTransition{raster::TransitionDirection::Down},
        raster::IrisTransition{0},
        raster::ZoomTransition{}};
    for (const raster::Transition& t : transitions)
        for (const float progress : {0.0f, 0.37f, 1.0f})
            cases.push_back(
                {"transition " + std::string(raster::transition_kind_name(t)) + " " +
                     std::to_string(progress),
                 frame(320, 180,
                       {layer_with({placed_at(TransitionSource{t, progress, from, to}, 0, 0)})}),
                 hard_edged(t)});
    {
        LayerSample s = pixels_at(0, 0);
        const double k = 0.1, r = 30 * std::numbers::pi / 180;
        s.matrix = {k * std::cos(r), k * std::sin(r), -k * std::sin(r), k * std::cos(r), 150, 60};
        cases.push_back({"one tenth turned", frame(320, 180, {backdrop(), layer_with({s})})});
    }
    cases.push_back(
        {"solid at 3, 4",
         frame(320, 180, {layer_with({placed_at(solid(50, 40, {0.5f, 0.25f, 0, 0.5f}), 3, 4)})})});
    cases.push_back(
        {"solid at 3.5, 4",
         frame(320, 180,
               {layer_with({placed_at(solid(50, 40, {0.5f, 0.25f, 0, 0.5f}), 3.5, 4)})})});
    cases.push_back({"nesting 16", nested(16)});
    cases.push_back({"nesting 17", nested(17)});
    return cases;
}

TEST(GpuWalk, EveryDescriptionMatchesTheProcessorWalk) {
    GpuCompositor c(testing::validated_device());
    FrameRenderer renderer;
    int worst_overall = 0;
    for (const WalkCase& k : walk_cases()) {
        const GpuPicture gpu = render_comp_gpu(c, k.description, 0);
        const raster::PictureData back = testing::read_back(c, gpu);
        const auto cpu = render_comp_cpu(renderer, k.description, 0);
        ASSERT_TRUE(cpu) << k.name;
        const std::vector<std::uint8_t> g = raster::Picture::to_bgra8(back),
                                        p = raster::Picture::to_bgra8(**cpu);
        ASSERT_EQ(g.size(), p.size()) << k.name;
        std::size_t over2 = 0, over4 = 0, pixels_off = 0;
        int worst = 0;
        for (std::size_t i = 0; i < g.size(); i += 4) {
            bool off = false;
            for (int ch = 0; ch < 4; ++ch) {
                const int d = std::abs(int(g[i + ch]) - int(p[i + ch]));
                worst = std::max(worst, d);
                over2 += d > 2;
                over4 += d > 4;
                off |= d > 4;
            }
            pixels_off += off;
        }
        if (k.hard_edges) {
            EXPECT_LE(double(pixels_off) / (g.size() / 4), 0.005) << k.name << ": worst " << worst;
        } else {
            worst_overall = std::max(worst_overall, worst);
            EXPECT_LE(double(over2) / g.size(), 0.001) << k.name << ": worst " << worst;
            EXPECT_EQ(over4, 0u) << k.name << ": worst " << worst;
        }
    }
    RecordProperty("worst_level_difference", worst_overall);
    EXPECT_FALSE(finish_gpu_encoder(c)) << c.core.first_error.value_or("");
}

std::size_t passes_named(const GpuCompositor& c, std::string_view entry) {
    return std::size_t(std::count_if(c.pass_log->begin(), c.pass_log->end(),
                                     [&](const PassRecord& r) { return r.entry == entry; }));
}

TEST(GpuWalk, PassesFollowTheWalksRules) {
    GpuCompositor c(testing::validated_device());
    c.pass_log.emplace();
    // Three samples: one clear, then three sums of weight 1/3.
    render_comp_gpu(
        c, frame(64, 36, {layer_with({pixels_at(0, 0), pixels_at(1, 0), pixels_at(2, 0)})}), 0);
    EXPECT_EQ(passes_named(c, "fs_accumulate"), 3u);
    for (const PassRecord& r : *c.pass_log)
        if (r.entry == "fs_accumulate") {
            EXPECT_EQ(r.rows[0][0], 1.0f / 3.0f);
        }

    // One tenth: three halvings, then the placement.
    c.pass_log->clear();
    LayerSample tenth = pixels_at(0, 0);
    tenth.matrix = {0.1, 0, 0, 0.1, 5, 5};
    render_comp_gpu(c, frame(64, 36, {layer_with({tenth})}), 0);
    std::vector<std::string> entries;
    for (const PassRecord& r : *c.pass_log)
        if (r.entry != "compositor blank") entries.push_back(r.entry);
    EXPECT_EQ(entries, (std::vector<std::string>{"fs_half", "fs_half", "fs_half", "fs_transform",
                                                 "fs_composite"}));

    // A whole-pixel offset is an exact copy; half a pixel is not.
    for (const auto& [x, flag] : {std::pair{3.0, 1.0f}, std::pair{3.5, 0.0f}}) {
        c.pass_log->clear();
        render_comp_gpu(
            c, frame(64, 36, {layer_with({placed_at(solid(8, 8, {1, 1, 1, 1}), x, 4)})}), 0);
        ASSERT_EQ(passes_named(c, "fs_transform"), 1u);
        for (const PassRecord& r : *c.pass_log)
            if (r.entry == "fs_transform") {
                EXPECT_EQ(r.rows[1][3], flag) << x;
            }
    }

    // A repeated frame is drawn from the cache: nothing rasterised or uploaded.
    LayerSample masked = pixels_at(0, 0);
    masked.masks = {box_mask(raster::MaskMode::Add, false, 2)};
    const FrameDescription d = frame(64, 36, {layer_with({masked})});
    render_comp_gpu(c, d, 0);
    const GpuCounters before = c.counters;
    c.pass_log->clear();
    render_comp_gpu(c, d, 0);
    EXPECT_EQ(c.counters.uploads, before.uploads);
    EXPECT_EQ(c.counters.masks_rasterised, before.masks_rasterised);
    EXPECT_TRUE(c.pass_log->empty());

    // Deeper than 16 is transparent and not cached.
    c.pass_log->clear();
    const GpuPicture deep = render_comp_gpu(
        c, frame(8, 8, {layer_with({placed_at(solid(8, 8, {1, 1, 1, 1}), 0, 0)})}), 17);
    EXPECT_EQ(c.pass_log->size(), 1u);
    EXPECT_EQ(testing::read_back(c, deep).samples, std::vector<float>(8 * 8 * 4, 0.0f));
    EXPECT_FALSE(finish_gpu_encoder(c)) << c.core.first_error.value_or("");
}

}  // namespace
}  // namespace compositor
