/*
 * Draws small frame descriptions with the CPU walk and checks the pixels, cache counts, budget
 * charges, error texts and log records that come out. Descriptions are built from fixtures and
 * handed to a fresh renderer, whose effect kernels, vector rasteriser, budgets or walk slots a
 * test may replace before it renders. The replaced kernels are static functions, so they report
 * through globals: `seen` for what an effect was given, and two atomic counters for walks running
 * side by side. Those globals outlive a test and must be reset before a render whose record is
 * read. The later tests turn to memory limits and threads, where byte counts and the order of
 * waiting matter more than pixels.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/memory_limit.hpp"
#include "base/testing/command_run.hpp"
#include "base/testing/log_capture.hpp"
#include "base/testing/scratch_dir.hpp"
#include "composition_fixtures.hpp"
#include "compositor/frame_keys.hpp"
#include "compositor/frame_renderer.hpp"
#include "compositor/shapes_layer.hpp"
#include "media/cache/picture_budget.hpp"
#include "raster/srgb.hpp"
#include "raster/testing/kernel_harness.hpp"
#include "shapes/shape_tree.hpp"
#include "walk_fixtures.hpp"

namespace compositor {
namespace {

using raster::Rgba;
using test::frame;
using test::layer_with;
using test::pixel;
using test::placed_at;
using test::solid;

// An FFmpeg test pattern as a keyed linear picture and as a PNG for ImageMagick.
raster::Picture pattern(const base::test::ScratchDir& dir, const std::string& source) {
    // `source` is both the name of the FFmpeg filter and the stem of the two files, so the
    // ImageMagick command can find the PNG again as testsrc2.png or smptebars.png.
    const std::string png = (dir / (source + ".png")).string();
    const std::string raw = (dir / (source + ".rgb")).string();
    for (const std::string& out : {"-pix_fmt rgb24 " + png, "-pix_fmt rgb24 -f rawvideo " + raw}) {
        const auto run = base::test::run_command("ffmpeg -v error -y -f lavfi -i " + source +
                                                 "=s=320x180 -frames:v 1 " + out + " 2>&1");
        // A function that returns a value cannot use ASSERT, so a failed run is recorded here and
        // the code goes on; the size check in the loop below keeps that from reading past the end.
        EXPECT_EQ(run.status, 0) << run.output;
    }
    const std::string bytes = base::test::read_file(raw);
    std::vector<float> samples(320 * 180 * 4);
    const auto& decode = raster::srgb8_to_linear();
    // Without exactly three bytes for each pixel the loop does not run, and the picture stays
    // transparent black.
    for (std::size_t i = 0; i < 320 * 180 && bytes.size() == 320 * 180 * 3; ++i) {
        // Bytes above 127 are negative where char is signed, so the cast is needed before the byte
        // can index the table.
        for (int c = 0; c < 3; ++c) samples[4 * i + c] = decode[static_cast<std::uint8_t>(bytes[3 * i + c])];
        samples[4 * i + 3] = 1.0f;
    }
    return *raster::Picture::from_rgba_f32(std::move(samples), 320, 180, 4);
}

// Takes sRGB components from 0 to 1. Alpha is 1, so the decoded colour is its own premultiplied
// form.
Rgba linear(float r, float g, float b) {
    return {raster::srgb_decode(r), raster::srgb_decode(g), raster::srgb_decode(b), 1};
}

TEST(CpuWalk, AgreesWithImageMagickCompositingInLinearLight) {
    base::test::ScratchDir dir;
    const raster::Picture ts = pattern(dir, "testsrc2"), bars = pattern(dir, "smptebars");
    // The nested frame has the size of the outer one and is placed at (0, 0), so its solid lands
    // at (500, 20). The ImageMagick command can therefore draw it directly, with no nesting.
    FrameDescription nested =
        frame(640, 360, {layer_with({placed_at(solid(100, 60, linear(0.9f, 0.1f, 0.3f)), 500, 20)})});
    const FrameDescription description = frame(
        640, 360,
        {layer_with({placed_at(PixelsSource{ts, 320, 180}, 37, 21, 0.5f)}),
         layer_with({placed_at(PixelsSource{bars, 320, 180}, 300, 150)}, raster::BlendMode::Multiply),
         layer_with({placed_at(CompSource{std::move(nested)}, 0, 0)})},
        linear(0.2f, 0.4f, 0.6f));
    FrameRenderer renderer;
    const auto ours = render_comp_cpu(renderer, description, 0);
    ASSERT_TRUE(ours);
    const std::vector<std::uint8_t> bgra = raster::Picture::to_bgra8(**ours);

    const std::string out = (dir / "out.rgba").string();
    // Repeats the layers in the same order and at the same offsets. Each operand is turned into
    // linear RGB before it is composited, because mixing sRGB-coded values would give other
    // colours; the result goes back to sRGB only at the end. Multiplying the alpha channel by 0.5
    // stands for the first layer's opacity.
    const auto run = base::test::run_command(
        "convert -size 640x360 'xc:srgb(20%,40%,60%)' -colorspace RGB"
        " \\( " + (dir / "testsrc2.png").string() + " -colorspace RGB -alpha set -channel A -evaluate multiply 0.5 +channel \\)"
        " -geometry +37+21 -compose Over -composite"
        " \\( " + (dir / "smptebars.png").string() + " -colorspace RGB \\) -geometry +300+150 -compose Multiply -composite"
        " \\( -size 100x60 'xc:srgb(90%,10%,30%)' -colorspace RGB \\) -geometry +500+20 -compose Over -composite"
        " -colorspace sRGB -depth 8 rgba:" + out + " 2>&1");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string magick = base::test::read_file(out);
    // Both must hold 640 x 360 x 4 = 921600 bytes, since the loop below uses one index for the two
    // buffers.
    ASSERT_EQ(magick.size(), bgra.size());
    int worst = 0;
    for (std::size_t i = 0; i < bgra.size(); i += 4)
        for (int c = 0; c < 4; ++c) {
            // ImageMagick writes red first and ours has blue first: channel 0 is compared with
            // byte 2, channel 2 with byte 0, and alpha stays at byte 3.
            const int theirs = static_cast<std::uint8_t>(magick[i + (c == 3 ? 3 : 2 - c)]);
            worst = std::max(worst, std::abs(int(bgra[i + c]) - theirs));
        }
    // One 8-bit step is allowed for the two programs rounding differently.
    EXPECT_LE(worst, 1);
}

// A test kernel on the invert effect's record: records what it is handed and inverts colour.
struct Seen {
    std::vector<raster::EffectPlacement> placements;
    // Width and height of the picture as the kernel receives it, with the padding already added.
    std::vector<std::array<std::uint64_t, 2>> sides;
    // An input, unlike the two lists: the test sets it and the kernel asks the walk for that much
    // room.
    std::uint64_t margin = 0;
};
// Global because the kernel's functions are static and have nowhere else to leave what they saw.
Seen seen;

struct RecordingKernel {
    static std::uint64_t margin(const raster::InvertEffect&, const raster::EffectPlacement&) {
        return seen.margin;
    }
    static void apply(const raster::InvertEffect&, raster::PictureData& p,
                      const raster::EffectPlacement& placement) {
        seen.placements.push_back(placement);
        seen.sides.push_back({p.width, p.height});
        // Inverts in premultiplied form, as alpha minus colour: an opaque 0.25 becomes 0.75, and a
        // transparent pixel stays at 0 instead of turning white.
        for (std::size_t i = 0; i < p.samples.size(); i += 4)
            for (int c = 0; c < 3; ++c) p.samples[i + c] = p.samples[i + 3] - p.samples[i + c];
    }
};

// Only the invert record gets a kernel; another effect gets an empty CpuEffect.
raster::CpuEffect test_kernels(const raster::LayerEffect& effect) {
    if (const auto* invert = std::get_if<raster::InvertEffect>(&effect))
        return raster::CpuEffect::of<RecordingKernel>(*invert);
    return {};
}

// Clears the whole record, the margin included, so a test that wants a margin must set it after
// this call.
void use_test_kernels(FrameRenderer& r) {
    seen = {};
    r.effect_kernel = &test_kernels;
}

// Works on its own copy, so a sample passed by name can be reused without the effect.
LayerSample with_effect(LayerSample s) {
    s.effects.push_back(raster::InvertEffect{1});
    return s;
}

TEST(CpuWalk, RenderingTwiceMissesOnceAndHitsOnce) {
    FrameRenderer renderer;
    const FrameDescription d =
        frame(32, 16, {layer_with({placed_at(PixelsSource{test::uniform_picture(4, 4, {1, 0, 0, 1}), 4, 4}, 3, 2)})});
    const auto first = render_comp_cpu(renderer, d, 0);
    // Read after the first render, so that the difference below counts the second one alone.
    const std::uint64_t uses = renderer.cache.uses();
    const auto second = render_comp_cpu(renderer, d, 0);
    ASSERT_TRUE(first && second);
    // Compares addresses, not pixels: an equal picture drawn again would fail.
    EXPECT_EQ(first->get(), second->get()) << "the cached picture";
    EXPECT_EQ(renderer.cache.uses(), uses + 1) << "one look-up, no layer visited";
    EXPECT_EQ(pixel(**first, 3, 2), (Rgba{1, 0, 0, 1}));
    EXPECT_EQ(pixel(**first, 2, 2), (Rgba{0, 0, 0, 0}));
}

TEST(CpuWalk, AdjustmentLayers) {
    const Rgba grey{0.25f, 0.25f, 0.25f, 1};
    // Starts with a new renderer and an empty record on each call, so `seen` describes the latest
    // render and nothing before it.
    const auto adjusted = [&](FrameLayer adjustment) {
        FrameRenderer r;
        use_test_kernels(r);
        adjustment.adjustment = true;
        return *render_comp_cpu(r, frame(8, 4, {std::move(adjustment)}, grey), 0);
    };
    // no source, masks or matte: the whole frame, mixed at the opacity
    LayerSample everywhere = with_effect(placed_at(NoneSource{}, 0, 0, 0.5f));
    const raster::PictureHandle whole = adjusted(layer_with({everywhere}));
    // The grey 0.25 inverts to 0.75, and half of that with half of the original gives 0.5.
    for (std::uint64_t x = 0; x < 8; ++x) EXPECT_EQ(pixel(*whole, x, 3), (Rgba{0.5f, 0.5f, 0.5f, 1}));
    ASSERT_EQ(seen.placements.size(), 1u);
    EXPECT_EQ(seen.placements[0].scale, 1);
    // Without a source there is no content to measure, so the effect is told a layer size of zero
    // and a scale of 1.
    EXPECT_EQ(seen.placements[0].layer_size, (raster::Point2d{0, 0}));

    // a mask bounds it
    LayerSample masked = everywhere;
    masked.opacity = 1;
    raster::FrameMask left;
    left.path.closed = true;
    // A square over columns 0 to 3 of the 8-pixel frame, so column 1 is inside and column 6
    // outside. Opacity is now 1, and the inside shows the full inversion, 0.75.
    left.path.vertices = {{{0, 0}}, {{4, 0}}, {{4, 4}}, {{0, 4}}};
    masked.masks.push_back(left);
    const raster::PictureHandle half = adjusted(layer_with({masked}));
    EXPECT_EQ(pixel(*half, 1, 1), (Rgba{0.75f, 0.75f, 0.75f, 1}));
    EXPECT_EQ(pixel(*half, 6, 1), grey);

    // a source's shape bounds it
    const raster::PictureHandle shaped = adjusted(layer_with({with_effect(placed_at(solid(2, 4, {1, 1, 1, 1}), 6, 0))}));
    // The solid covers columns 6 and 7. The result is the inverted grey beneath, not the solid's
    // white: the source lends its shape and not its colour.
    EXPECT_EQ(pixel(*shaped, 7, 0), (Rgba{0.75f, 0.75f, 0.75f, 1}));
    EXPECT_EQ(pixel(*shaped, 5, 0), grey);

    // opacity 0, no effects or no samples: unchanged
    for (FrameLayer nothing : {layer_with({placed_at(NoneSource{}, 0, 0, 0.0f)}),
                               layer_with({placed_at(NoneSource{}, 0, 0)}), layer_with({})}) {
        // Gives the effect to the first case alone, so that opacity 0 is what leaves that frame
        // unchanged; the second case has to stay without effects.
        if (!nothing.samples.empty() && nothing.samples[0].opacity == 0)
            nothing.samples[0] = with_effect(nothing.samples[0]);
        const raster::PictureHandle same = adjusted(nothing);
        EXPECT_EQ(pixel(*same, 2, 2), grey);
    }
    EXPECT_TRUE(seen.placements.empty()) << "no effect ran";
}

TEST(CpuWalk, MotionBlurSamplesWeighASingleThirdEach) {
    FrameRenderer r;
    const Rgba c{0.9f, 0.3f, 0.6f, 1};
    // Three samples of a solid 2 pixels wide, each one pixel further right. Columns 0 and 3 are
    // covered by one sample, columns 1 and 2 by two.
    const FrameDescription d = frame(
        6, 1, {layer_with({placed_at(solid(2, 1, c), 0, 0), placed_at(solid(2, 1, c), 1, 0), placed_at(solid(2, 1, c), 2, 0)})});
    const raster::PictureHandle p = *render_comp_cpu(r, d, 0);
    const float third = 1.0f / 3.0f;
    // Adds the weighted terms one by one in single precision. The comparisons are exact, and a
    // single product with two thirds could round to another last bit.
    const auto sum = [&](int n, int k) {
        float v = 0;
        for (int i = 0; i < n; ++i) v = v + c[k] * third;
        return v;
    };
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(pixel(*p, 0, 0)[k], sum(1, k));
        EXPECT_EQ(pixel(*p, 1, 0)[k], sum(2, k));
        EXPECT_EQ(pixel(*p, 2, 0)[k], sum(2, k));
        EXPECT_EQ(pixel(*p, 3, 0)[k], sum(1, k));
    }
}

TEST(CpuWalk, EffectsAreGivenRoomWithinThePaddingLimit) {
    struct Case {
        std::uint32_t side;
        std::uint64_t margin, padding;
    };
    // The padded side may reach 4096: 4000 + 2 x 48 is exactly that, so 48 of the 100 pixels asked
    // for are granted. A side of 4097 is over the limit already and gets none, while a side of 20
    // gets its full 7.
    for (const Case c : {Case{4000, 100, 48}, Case{4097, 100, 0}, Case{20, 7, 7}, Case{20, 0, 0}}) {
        FrameRenderer r;
        use_test_kernels(r);
        seen.margin = c.margin;
        // a picture of `side` pixels shown over side / 2 layer units: 2 pixels per unit
        const FrameDescription d = frame(
            16, 16, {layer_with({with_effect(placed_at(PixelsSource{test::uniform_picture(c.side, c.side, {1, 1, 1, 1}), c.side / 2.0, c.side / 2.0}, 3, 5))})});
        ASSERT_TRUE(render_comp_cpu(r, d, 0));
        ASSERT_EQ(seen.sides.size(), 1u);
        // The padding goes on both sides, hence twice.
        EXPECT_EQ(seen.sides[0][0], c.side + 2 * c.padding) << c.side;
        const raster::EffectPlacement& p = seen.placements[0];
        EXPECT_EQ(p.scale, 2);
        EXPECT_EQ(p.layer_origin, (raster::Point2d{0, 0}));
        EXPECT_EQ(p.layer_size, (raster::Point2d{c.side / 2.0, c.side / 2.0}));
        // Measured in layer units, at 2 pixels to the unit: 48 pixels of padding put the picture's
        // corner at -24, and 7 pixels at -3.5. The layer's own origin and size do not change.
        EXPECT_EQ(p.picture_origin, (raster::Point2d{-(c.padding / 2.0), -(c.padding / 2.0)}));
    }
    // the padding moves the content origin: the padded picture still lands where the content was
    FrameRenderer r;
    use_test_kernels(r);
    seen.margin = 3;
    const raster::PictureHandle p = *render_comp_cpu(
        r, frame(12, 12, {layer_with({with_effect(placed_at(solid(2, 2, {0.25f, 0.25f, 0.25f, 1}), 5, 5))})}), 0);
    // The solid covers columns and rows 5 and 6. If the padding were not taken off its position,
    // the content would move right and down by 3.
    EXPECT_EQ(pixel(*p, 5, 5), (Rgba{0.75f, 0.75f, 0.75f, 1}));
    EXPECT_EQ(pixel(*p, 3, 3), (Rgba{0, 0, 0, 0})) << "the inverted padding is transparent";
    EXPECT_EQ(pixel(*p, 7, 5), (Rgba{0, 0, 0, 0}));
}

TEST(CpuWalk, NestingSourcesAndMattes) {
    const Rgba red{1, 0, 0, 1};
    // a chain of nested descriptions with a solid at the bottom, `levels` below the top
    const auto chain = [&](int levels) {
        FrameDescription d = frame(4, 4, {layer_with({placed_at(solid(4, 4, red), 0, 0)})});
        // Each pass moves the description so far into a new outer one, so the solid sinks one
        // level deeper.
        for (int i = 0; i < levels; ++i) d = frame(4, 4, {layer_with({placed_at(CompSource{std::move(d)}, 0, 0)})});
        return d;
    };
    FrameRenderer r;
    EXPECT_EQ(pixel(**render_comp_cpu(r, chain(16), 0), 1, 1), red) << "depth 16 draws";
    FrameRenderer fresh;  // whose cache holds no picture of the inner descriptions
    EXPECT_EQ(pixel(**render_comp_cpu(fresh, chain(17), 0), 1, 1), (Rgba{0, 0, 0, 0}))
        << "depth 17 is not visited";

    struct Case {
        const char* name;
        FrameLayer layer;
        Rgba at_1_1;
    };
    FrameLayer matted = layer_with({placed_at(solid(4, 4, red), 0, 0)});
    // The matte covers column 1 alone with an alpha of 0.5, so the red at (1, 1) becomes (0.5, 0,
    // 0, 0.5).
    matted.matte = Matte{raster::MatteMode::Alpha, layer_with({placed_at(solid(1, 4, {0.5f, 0.5f, 0.5f, 0.5f}), 1, 0)})};
    // The copy gets an empty matte layer next, while the case for `matted` still expects half red:
    // copying a layer has to copy its matte, not share it.
    FrameLayer missing_matte = matted;
    (*missing_matte.matte)->layer = layer_with({});
    // All cases are read at (1, 1). The solid 16384 wide is placed at (-16000, 1), so it reaches
    // that pixel from far outside the frame and fills just row 1.
    const Case cases[] = {
        {"a layer without samples draws nothing", layer_with({}), {0, 0, 0, 0}},
        {"a solid of 0 by 100 draws nothing", layer_with({placed_at(solid(0, 100, red), 0, 0)}), {0, 0, 0, 0}},
        {"a solid of 16384 by 1 draws", layer_with({placed_at(solid(16384, 1, red), -16000, 1)}), red},
        {"a pixels source of width 0 is placed at scale 1",
         layer_with({placed_at(PixelsSource{test::uniform_picture(2, 2, red), 0, 100}, 0, 0)}), red},
        {"an alpha matte", matted, {0.5f, 0, 0, 0.5f}},
        {"a matte layer without samples clears", missing_matte, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // A renderer for each case, so no picture cached by one case can answer for another.
        FrameRenderer fresh;
        EXPECT_EQ(pixel(**render_comp_cpu(fresh, frame(4, 4, {c.layer}), 0), 1, 1), c.at_1_1) << c.name;
    }
}

struct CountingVectors : VectorRasteriser {
    // Counts calls for shapes and text together.
    int calls = 0;
    // The answer to each call; while it is empty, the rasteriser reports that it drew nothing.
    std::optional<PlacedPicture> drawn;
    std::optional<PlacedPicture> shapes(const ShapesSource&) override {
        ++calls;
        return drawn;
    }
    std::optional<PlacedPicture> text(const TextSource&) override {
        ++calls;
        return drawn;
    }
};

TEST(CpuWalk, ShapesAndTransitionsAreCachedBySource) {
    FrameRenderer r;
    auto vectors = std::make_unique<CountingVectors>();
    // Moving the unique_ptr leaves the object where it is, so this reference stays valid while `r`
    // owns the rasteriser.
    CountingVectors& v = *vectors;
    r.vectors = std::move(vectors);
    ShapesSource shapes;
    // Both descriptions below carry this id and differ only in position, so each needs its own
    // walk but they name the same shapes.
    shapes.id[0] = 7;
    const FrameDescription a = frame(4, 4, {layer_with({placed_at(shapes, 0, 0)})});
    const FrameDescription b = frame(4, 4, {layer_with({placed_at(shapes, 1, 0)})});
    const std::size_t before = r.cache.size();
    EXPECT_EQ(pixel(**render_comp_cpu(r, a, 0), 0, 0), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(r.cache.size(), before + 1) << "the description alone: nothing drawn, nothing kept";
    v.drawn = PlacedPicture{raster::Picture::filled(2, 2, {0, 1, 0, 1}), {0, 0}, 1};
    EXPECT_EQ(pixel(**render_comp_cpu(r, b, 0), 1, 0), (Rgba{0, 1, 0, 1}));
    // Differs from `b` in the background alone: the finished frame cannot come from the cache, but
    // the shapes can.
    FrameDescription c = b;
    c.background = Rgba{0, 0, 0, 1};
    EXPECT_EQ(pixel(**render_comp_cpu(r, c, 0), 2, 1), (Rgba{0, 1, 0, 1}));
    // One call for `a`, whose empty answer was not kept, one for `b`, and none for `c`.
    EXPECT_EQ(v.calls, 2) << "the second description took the rasterised shapes from the cache";

    FrameRenderer plain;
    TransitionSource t{raster::CrossDissolveTransition{}, 0.25f,
                       frame(4, 4, {layer_with({placed_at(solid(4, 4, {1, 0, 0, 1}), 0, 0)})}),
                       frame(4, 4, {layer_with({placed_at(solid(4, 4, {0, 0, 1, 1}), 0, 0)})})};
    const raster::PictureHandle mixed = *render_comp_cpu(plain, frame(4, 4, {layer_with({placed_at(t, 0, 0)})}), 0);
    // At progress 0.25 the mix is three quarters of the red side and one quarter of the blue.
    EXPECT_EQ(pixel(*mixed, 2, 2), (Rgba{0.75f, 0, 0.25f, 1}));
    const std::size_t entries = plain.cache.size();
    render_comp_cpu(plain, frame(4, 4, {layer_with({placed_at(t, 1, 0)})}), 0);
    EXPECT_EQ(plain.cache.size(), entries + 1) << "only the new description; the sides were not drawn again";
}

TEST(CraftedProject, APictureBudgetStopsTheRender) {
    // descriptions of the project check's largest sides nested as deep as the resolution goes
    // would hold over 2 GB a level; the budget refuses the first picture that would pass it,
    // before it is made
    FrameDescription d = frame(16384, 8545, {});
    for (int i = 0; i < 16; ++i) {
        FrameDescription outer = frame(16384, 8545, {layer_with({placed_at(CompSource{std::move(d)}, 0, 0)})});
        d = std::move(outer);
    }
    FrameRenderer r;
    // 2 GiB is 2147483648 bytes, and a frame of 16384 x 8545 pixels at 16 bytes each needs
    // 2240020480.
    r.picture_budget = std::uint64_t{2} << 30;  // below the first accumulator: nothing is made
    const auto refused = render_comp_cpu(r, d, 0);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().text(), "the picture is too large (16384 x 8545 pixels)");

    // within the budget the same walk draws
    FrameDescription small = frame(64, 64, {layer_with({placed_at(solid(8, 8, {1, 1, 1, 1}), 0, 0)})});
    for (int i = 0; i < 16; ++i) small = frame(64, 64, {layer_with({placed_at(CompSource{std::move(small)}, 0, 0)})});
    FrameRenderer roomy;
    // A frame of 64 x 64 takes 65536 bytes. The budget has room for three of them at each of the
    // 17 levels, and 1024 bytes for the solid at the bottom: 3343360 in all.
    roomy.picture_budget = 64 * 64 * 16 * 3 * 17 + 8 * 8 * 16;
    EXPECT_TRUE(render_comp_cpu(roomy, small, 0));
    FrameRenderer tight;
    tight.picture_budget = 64 * 64 * 16 * 17;  // not even the seventeen accumulators
    EXPECT_FALSE(render_comp_cpu(tight, small, 0));

    // By default one render may hold half of the process's memory limit, and it also counts
    // against the budget that the whole process shares.
    EXPECT_EQ(FrameRenderer().picture_budget, *base::process_memory_limit() / 2);
    EXPECT_EQ(FrameRenderer().process_budget, media::PictureBudget::process());
    EXPECT_EQ(media::PictureBudget::process()->limit(), media::render_picture_budget());
}

// What the renders of the process hold counts against one budget: a picture that fits beside
// this render's own bytes waits for bytes another render gives back, and draws; one that other
// renders keep from it past the wait fails as memory they hold, not as too large; one larger
// than the whole budget fails at once as too large. A render gives back all it took.
TEST(CraftedProject, RendersShareOneProcessBudget) {
    const FrameDescription d =
        frame(64, 64, {layer_with({placed_at(solid(8, 8, {1, 1, 1, 1}), 0, 0)})});
    const FrameDescription other_picture =
        frame(64, 64, {layer_with({placed_at(solid(9, 9, {1, 1, 1, 1}), 0, 0)})});
    const auto shared = std::make_shared<media::PictureBudget>(std::uint64_t{1} << 20);
    const auto limited = [](FrameRenderer& r, std::shared_ptr<media::PictureBudget> budget,
                            std::chrono::milliseconds wait) {
        r.process_budget = std::move(budget);
        r.busy_wait = wait;
    };
    FrameRenderer r;
    // The wait is so long that a render can go on only because bytes came back, not because time
    // ran out.
    limited(r, shared, std::chrono::hours(1));
    ASSERT_TRUE(render_comp_cpu(r, d, 0));
    // All bytes are back as soon as the render returns, while `r` is still alive.
    EXPECT_EQ(shared->held(), 0u);

    // Taking 983041 of the 1048576 bytes leaves 65535, one byte short of the 64 x 64 frame.
    const std::uint64_t others = (std::uint64_t{1} << 20) - 64 * 64 * 16 + 1;
    ASSERT_TRUE(shared->take(others));
    // Holds on to the bytes until a render is seen waiting, which proves that the render met the
    // shortage and did not simply start late.
    std::thread other([&] {
        while (shared->waiting() == 0) std::this_thread::yield();
        shared->give_back(others);
    });
    FrameRenderer waits;
    limited(waits, shared, std::chrono::hours(1));
    EXPECT_TRUE(render_comp_cpu(waits, other_picture, 0));
    // The bytes are given back on the other thread, so it has to finish before the count is read.
    other.join();
    EXPECT_EQ(shared->held(), 0u);

    ASSERT_TRUE(shared->take(others));
    FrameRenderer kept_out;
    // Nobody gives bytes back this time, so the short wait runs out and the render fails.
    limited(kept_out, shared, std::chrono::milliseconds(20));
    const auto busy = render_comp_cpu(kept_out, other_picture, 0);
    ASSERT_FALSE(busy);
    EXPECT_EQ(busy.error().text(),
              "the memory for pictures is held by other renders (64 x 64 pixels)");
    shared->give_back(others);
    EXPECT_EQ(shared->held(), 0u);

    FrameRenderer small;
    // One byte less than the frame needs even with nothing else held. Waiting could not help, and
    // if the render waited all the same, the test would hang for an hour.
    limited(small, std::make_shared<media::PictureBudget>(64 * 64 * 16 - 1),
            std::chrono::hours(1));
    const auto large = render_comp_cpu(small, other_picture, 0);
    ASSERT_FALSE(large);
    EXPECT_EQ(large.error().text(), "the picture is too large (64 x 64 pixels)");
}

// Draws only shapes, through the shape renderer.
struct ShapesOnly : VectorRasteriser {
    std::optional<PlacedPicture> shapes(const ShapesSource& source) override {
        // Follows the pointer to the trees, so a source drawn through this must have them set.
        return render_shapes_layer(*source.trees, source.viewport, source.scale);
    }
    std::optional<PlacedPicture> text(const TextSource&) override { return std::nullopt; }
};

using Draw = std::function<bool(const std::shared_ptr<media::PictureBudget>&)>;

// The smallest shared budget under which `draw` succeeds.
std::uint64_t smallest_budget(const Draw& draw) {
    // Halves the range from 0 to 1 GiB in about thirty renders, each with a new budget. It relies
    // on a larger budget not failing where a smaller one succeeded, and on 1 GiB being enough:
    // that upper end is returned untried if nothing below it succeeds.
    std::uint64_t low = 0, high = std::uint64_t{1} << 30;
    while (low < high) {
        const std::uint64_t mid = low + (high - low) / 2;
        if (draw(std::make_shared<media::PictureBudget>(mid)))
            high = mid;
        else
            low = mid + 1;
    }
    return low;
}

// The copies a render makes besides its pictures count too: the halvings of a strongly shrunk
// picture, a mask's coverage with its surfaces, a rasteriser's surfaces, and the 8-bit frame.
TEST(CraftedProject, TheCopiesOfARenderAreCharged) {
    // Takes in the errors logged by the many tries that fail on purpose.
    base::test::LogCapture log;
    const std::uint64_t frame_bytes = 64 * 64 * 16;
    const auto draws = [](FrameDescription d, bool with_shapes = false) -> Draw {
        return
            [d = std::move(d), with_shapes](const std::shared_ptr<media::PictureBudget>& budget) {
                // Built anew for each try; a picture cached by an earlier one would make the next
                // cheaper and the measured budget too small.
                FrameRenderer r;
                r.process_budget = budget;
                if (with_shapes) r.vectors = std::make_unique<ShapesOnly>();
                return render_comp_cpu(r, d, 0).has_value();
            };
    };
    LayerSample masked = placed_at(solid(256, 256, {1, 1, 1, 1}), 0, 0);
    masked.masks.push_back(raster::FrameMask{});
    ShapesSource shapes;
    shapes.viewport = {0, 0, 256, 256};
    // Empty trees: there is nothing to paint, yet the surfaces for the 256 x 256 viewport must
    // still be charged.
    shapes.trees = std::make_shared<const ShapeTrees>();
    // a renderer that has drawn the frame once: it takes the picture from its cache after
    FrameRenderer cached;
    const auto composition = test::shared(test::settings(512, 512), {test::solid_layer(1)});
    ASSERT_TRUE(render_composition_checked(cached, *composition, 0));
    struct Case {
        std::string name;
        Draw draw;
        std::uint64_t at_least;
    };
    // The halvings need 5373952 bytes: the 512 and 256 pixel pictures together, plus two frames.
    // The mask needs 2162688, with 16 bytes a pixel for the solid and 16 more for its coverage.
    // The shapes need 1638400, at 24 bytes a pixel.
    const Case cases[] = {
        // a 1024-pixel picture drawn 64 pixels wide: halved to 512, 256 and 128, two at a time
        {"halvings",
         draws(frame(64, 64, {layer_with({placed_at(PixelsSource{test::uniform_picture(1024, 1024, {1, 1, 1, 1}), 64, 64}, 0, 0)})})),
         (512 * 512 + 256 * 256) * 16 + 2 * frame_bytes},
        {"mask coverage", draws(frame(64, 64, {layer_with({masked})})),
         256 * 256 * (16 + 16) + frame_bytes},
        {"shapes surfaces", draws(frame(64, 64, {layer_with({placed_at(shapes, 0, 0)})}), true),
         256 * 256 * 24 + frame_bytes},
        {"the 8-bit frame",
         [&](const std::shared_ptr<media::PictureBudget>& budget) {
             // Only the budget is swapped and the cache stays, so what is left to charge is the
             // 8-bit copy of 512 x 512 x 4 bytes.
             cached.process_budget = budget;
             return render_composition_checked(cached, *composition, 0).has_value();
         },
         512 * 512 * 4},
    };
    // A lower bound is enough: it shows that the copies are counted and leaves a render free to
    // hold more.
    for (const Case& c : cases) EXPECT_GE(smallest_budget(c.draw), c.at_least) << c.name;
}

// Six draw workers of the crafted project under an address-space limit: every frame fails with
// the budget's error, and the process lives. Each worker alone may hold up to the budget the
// process was given, so renders that each took half the machine would pass the limit together.
TEST(CraftedProjectDeathTest, SixWorkersUnderAMemoryLimitFailTheirFramesAndLive) {
    // This style runs the test binary again for the child, so the address-space limit set below
    // does not touch the other tests, and the child does not inherit a fork of running threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto six_workers = [] {
        // The first number in statm is the size of the mapped address space in pages, while the
        // limit is set in bytes.
        std::ifstream statm("/proc/self/statm");
        std::uint64_t pages = 0;
        statm >> pages;
        const std::uint64_t mapped = pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGE_SIZE));
        // Allows 6 GiB beyond what is mapped already. Two pictures of 2240020480 bytes fit into
        // that and three do not, so six workers cannot each hold one.
        const rlimit limit{mapped + (std::uint64_t{6} << 30), mapped + (std::uint64_t{6} << 30)};
        // Exits with 2, so that a limit that could not be set is told apart from frames with the
        // wrong outcome, which exit with 1.
        if (::setrlimit(RLIMIT_AS, &limit) != 0) std::exit(2);
        auto inner = test::shared(test::settings(16384, 8545), {test::solid_layer(1)});
        for (int i = 0; i < 16; ++i)
            inner = test::shared(test::settings(16384, 8545), {test::nested_layer(1, inner)});
        // Atomic because all six workers count into them.
        std::atomic<int> drawn{0}, failed{0};
        std::vector<std::thread> workers;
        for (int w = 0; w < 6; ++w)
            workers.emplace_back([&] {
                FrameRenderer r;
                // The second frame shows that a worker can carry on after its first one failed.
                for (int f = 0; f < 2; ++f)
                    ++(render_composition_checked(r, *inner, f / 25.0) ? drawn : failed);
            });
        for (std::thread& t : workers) t.join();
        // Six workers with two frames each make 12 failures. The parent process sees nothing but
        // this exit status.
        std::exit(drawn == 0 && failed == 12 ? 0 : 1);
    };
    EXPECT_EXIT(six_workers(), ::testing::ExitedWithCode(0), "");
}

TEST(CraftedProject, TheFrameIsLoggedAsNotDrawn) {
    base::test::LogCapture log;
    std::vector<CompositionLayer> layers;
    auto inner = test::shared(test::settings(16384, 8545), {test::solid_layer(1)});
    for (int i = 0; i < 16; ++i) inner = test::shared(test::settings(16384, 8545), {test::nested_layer(1, inner)});
    FrameRenderer r;
    r.picture_budget = std::uint64_t{1} << 30;
    EXPECT_FALSE(render_composition_checked(r, *inner, 0));
    const auto records = log.records();
    // One record for the whole frame, although seventeen compositions are nested in it.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, spdlog::level::err);
    EXPECT_EQ(records[0].target, "vantor_app::render");
    EXPECT_EQ(records[0].text, "a frame could not be drawn: the picture is too large (16384 x 8545 pixels)");

    // One level more than the chain above. The frame is small, and the error is now about the
    // nesting, not the size.
    const auto deep = test::shared(test::settings(), {test::nested_layer(1, inner)});
    EXPECT_FALSE(render_composition_checked(r, *deep, 0));
    EXPECT_EQ(log.records().back().text, "a frame could not be drawn: compositions are nested too deeply");

    FrameRenderer fine;
    const auto ok = render_composition_checked(fine, *test::shared(test::settings(4, 2), {test::solid_layer(1)}), 0);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->width, 4u);
    // 4 x 2 pixels at 4 bytes each; the white solid makes the first byte 255.
    EXPECT_EQ(ok->bytes->size(), 32u);
    EXPECT_EQ((*ok->bytes)[0], 255);
}

}  // namespace
}  // namespace compositor

namespace compositor {
namespace {

// A kernel on the invert effect's record that counts the walks inside it at once and, to give
// another walk the time to come in beside it, waits up to a second for one.
std::atomic<int> walks_inside{0};
// The highest count reached since the test last set it to zero.
std::atomic<int> most_inside{0};

struct CountingKernel {
    static std::uint64_t margin(const raster::InvertEffect&, const raster::EffectPlacement&) {
        return 0;
    }
    static void apply(const raster::InvertEffect&, raster::PictureData&,
                      const raster::EffectPlacement&) {
        const int inside = ++walks_inside;
        // Raises the maximum without a lock. A failed exchange loads the current value into
        // `most`, so the loop ends once another walk has stored a count at least as high.
        int most = most_inside.load();
        while (inside > most && !most_inside.compare_exchange_weak(most, inside)) {
        }
        // The count is recorded before the wait, so a second walk that comes and goes unnoticed
        // costs time but not the result. When slots keep the second walk out, the first gives up
        // after a second and the maximum stays at 1.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (walks_inside.load() < 2 && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        --walks_inside;
    }
};

raster::CpuEffect counting_kernels(const raster::LayerEffect& effect) {
    if (const auto* invert = std::get_if<raster::InvertEffect>(&effect))
        return raster::CpuEffect::of<CountingKernel>(*invert);
    return {};
}

// Renderers sharing walk slots walk only as many frames at once as there are slots; without
// slots they walk side by side.
TEST(WalkSlots, RenderersSharingThemWalkAsManyFramesAtOnceAsThereAreSlots) {
    CompositionLayer inverted = test::solid_layer(1);
    // The effect brings the walk into the counting kernel; without it nothing would be counted.
    inverted.effects = {AnimatedLayerEffect{animated::Invert{1.0}, true}};
    const auto composition = test::shared(test::settings(16, 16), {inverted});
    struct Case {
        std::shared_ptr<WalkSlots> slots;
        int most;
    };
    // The last case has no slots at all and, like two slots, must let both walks in.
    const Case cases[] = {{std::make_shared<WalkSlots>(1), 1},
                          {std::make_shared<WalkSlots>(2), 2},
                          {nullptr, 2}};
    for (const Case& c : cases) {
        // The maximum is global and would carry over from the case before; the count of walks
        // inside returns to zero by itself.
        most_inside = 0;
        std::atomic<int> drawn{0};
        std::vector<std::thread> workers;
        for (int w = 0; w < 2; ++w)
            workers.emplace_back([&] {
                // Each worker has its own renderer and so its own cache, which means that both
                // must walk. The slots are all that the renderers share.
                FrameRenderer r;
                r.effect_kernel = &counting_kernels;
                r.walk_slots = c.slots;
                if (render_composition_checked(r, *composition, 0)) ++drawn;
            });
        for (std::thread& t : workers) t.join();
        EXPECT_EQ(drawn, 2);
        EXPECT_EQ(most_inside, c.most) << (c.slots ? "slots" : "no slots");
    }
}

// A freed slot goes to the waiting walk of the earliest frame, whatever order they came in.
TEST(WalkSlots, AFreedSlotGoesToTheEarliestFrameWaiting) {
    const std::vector<std::vector<double>> arrivals = {{3, 1, 2}, {0.5, 0.25, 0.75, 0.0}};
    for (const std::vector<double>& times : arrivals) {
        WalkSlots slots(1);
        std::mutex order_mutex;
        std::vector<double> order;
        std::vector<std::thread> walks;
        {
            // Takes the only slot until the end of this block, so that all the walks are queued
            // before the first of them can go on.
            const WalkSlots::Slot held(slots, -1);
            for (const double time : times) {
                // As many walks as are queued already. The next one starts only when the waiting
                // count has passed this number, which makes the order of arrival certain.
                const std::size_t before = walks.size();
                walks.emplace_back([&, time] {
                    // Declared before the lock, so it is released after it: a time is written down
                    // while the slot is still held, and the list shows the order in which the slot
                    // was granted.
                    const WalkSlots::Slot slot(slots, time);
                    const std::lock_guard lock(order_mutex);
                    order.push_back(time);
                });
                while (slots.waiting() <= before) std::this_thread::yield();
            }
        }
        for (std::thread& walk : walks) walk.join();
        std::vector<double> earliest_first = times;
        std::ranges::sort(earliest_first);
        // For arrivals 3, 1, 2 the walks must run as 1, 2, 3.
        EXPECT_EQ(order, earliest_first);
    }
}

}  // namespace
}  // namespace compositor
