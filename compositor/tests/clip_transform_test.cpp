// Clip transforms as layer transforms: the conversions, keys against the document's own
// evaluation, matrices against numpy, and a placed picture against FFmpeg.

#include "compositor/clip_transform.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>

#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"
#include "composition_fixtures.hpp"
#include "compositor/frame_renderer.hpp"
#include "compositor/layer_evaluation.hpp"
#include "raster/picture.hpp"
#include "raster/srgb.hpp"

namespace compositor {
namespace {

using document::Keyframe;
using document::Param;
using document::Value;
using Pair = std::array<double, 2>;

// Only the transform is filled in, so whatever a test reads back from the built layer comes from
// that transform and the sizes passed beside it. The transform is handed over through
// document::share, so the caller's own object can be edited and built again, as the keyed test
// does.
document::ClipBody clip_with(const document::Transform& transform) {
    document::ClipBody clip;
    clip.transform = document::share(transform);
    return clip;
}

// Runs the conversion on a fixture layer and returns it for sampling. The default sizes make both
// the position factor (1920 / 1920) and the fit factor (1920 / 1920 and 1080 / 1080) equal to 1,
// so a test that names no sizes sees stored values without rescaling.
CompositionLayer built(const document::Transform& transform, std::uint32_t Fw = 1920,
                       std::uint32_t Fh = 1080, std::uint32_t Sw = 1920, double W = 1920,
                       double H = 1080, double Gw = 1920, double Gh = 1080) {
    CompositionLayer layer = test::solid_layer(1);
    build_layer_transform(layer, clip_with(transform), Fw, Fh, Sw, W, H, Gw, Gh);
    return layer;
}

// The first alternative of the form variant is the plain unanimated value, so index 0 means that
// the property has no animation. Reordering that variant would break this check without a compile
// error.
template <class V>
bool is_constant(const V& v) {
    return v.form.index() == 0;
}

Keyframe key(base::Time t, Value v) {
    Keyframe k;
    k.time = t;
    k.value = std::move(v);
    return k;
}

TEST(ClipTransform, StoredValuesBecomeFramePixels) {
    // Expected values follow three rules. Position is x * Fw / Sw + Fw / 2, so 100 in a 960-wide
    // frame of a 1920-wide sequence gives 50 + 480 = 530. Anchor is W / 2 + x * W / Gw, so 100
    // with W 960 and Gw 1920 gives 480 + 50 = 530. Scale is the percentage / 100 times the smaller
    // of Fw / W and Fh / H, negated on a flipped axis. The vertical coordinates use Fh, H and Gh
    // in the same way, except that position keeps the horizontal factor Fw / Sw.
    struct Case {
        const char* name;
        document::Transform transform;
        std::uint32_t Fw, Fh, Sw;
        double W, H, Gw, Gh;
        Pair position, anchor, scale;
        double rotation, opacity;
    };
    document::Transform moved;
    moved.position = Param::point(100, -50);
    // A lone number is not spread over both coordinates: the position falls back to no offset,
    // which is the frame centre (960, 540).
    document::Transform numeric_position;
    numeric_position.position = Param::number(5);
    // One unusable coordinate discards the whole point. The valid 1 in y is dropped too, otherwise
    // the expected y would be 541 instead of 540.
    document::Transform nan_position;
    nan_position.position = Param::point(NAN, 1);
    // The fit is 1920 / 1280 = 1.5, halved to 0.75 by the 50 percent scale. The horizontal flip
    // changes only the sign of x, giving (-0.75, 0.75).
    document::Transform half_flipped;
    half_flipped.scale = Param::number(50);
    half_flipped.flip_h = true;
    // Text cannot be a scale, so 100 percent is used, yet the fit and the flip still apply: (1.5,
    // -1.5).
    document::Transform text_scale;
    text_scale.scale = Param{Value(std::string("big")), {}};
    text_scale.flip_v = true;
    // The anchor is an offset from the picture's centre, converted to the picture's own pixels: y
    // is 270 - 100 * 540 / 1080 = 220. Rotation stays in degrees with its sign unchanged.
    document::Transform anchored;
    anchored.anchor = Param::point(100, -100);
    anchored.rotation = Param::number(-30);
    // Opacity is stored in percent and a constant is limited to 0..1 after division by 100, so 250
    // gives 1 and -20 gives 0. A boolean counts as a number, making true 1 percent or 0.01, while
    // text falls back to fully opaque.
    const auto opacity = [](Value v) {
        document::Transform t;
        t.opacity = Param{std::move(v), {}};
        return t;
    };
    // Two rows pin less obvious choices. A 1000 x 1000 picture fits by min(1.92, 1.08) = 1.08, so
    // it is contained rather than cut. A sequence width of 0 is treated as 1, which avoids a
    // division by zero and makes the position factor 1920.
    const Case cases[]{
        {"half-size render",
         moved,
         960,
         540,
         1920,
         960,
         540,
         1920,
         1080,
         {530, 245},
         {480, 270},
         {1, 1},
         0,
         1},
        {"a number is no position",
         numeric_position,
         1920,
         1080,
         1920,
         1920,
         1080,
         1920,
         1080,
         {960, 540},
         {960, 540},
         {1, 1},
         0,
         1},
        {"a NaN coordinate",
         nan_position,
         1920,
         1080,
         1920,
         1920,
         1080,
         1920,
         1080,
         {960, 540},
         {960, 540},
         {1, 1},
         0,
         1},
        {"fit 1.5, flipped",
         half_flipped,
         1920,
         1080,
         1920,
         1280,
         720,
         1280,
         720,
         {960, 540},
         {640, 360},
         {-0.75, 0.75},
         0,
         1},
        {"no usable scale",
         text_scale,
         1920,
         1080,
         1920,
         1280,
         720,
         1280,
         720,
         {960, 540},
         {640, 360},
         {1.5, -1.5},
         0,
         1},
        {"fit 1.08",
         {},
         1920,
         1080,
         1920,
         1000,
         1000,
         1000,
         1000,
         {960, 540},
         {500, 500},
         {1.08, 1.08},
         0,
         1},
        {"anchor in source pixels",
         anchored,
         1920,
         1080,
         1920,
         960,
         540,
         1920,
         1080,
         {960, 540},
         {530, 220},
         {2, 2},
         -30,
         1},
        {"sequence width 0 counts 1",
         moved,
         1920,
         1080,
         0,
         1920,
         1080,
         0,
         0.5,
         {100 * 1920.0 + 960, -50 * 1920.0 + 540},
         {960, 540},
         {1, 1},
         0,
         1},
        {"opacity 250",
         opacity(250.0),
         1920,
         1080,
         1920,
         1920,
         1080,
         1920,
         1080,
         {960, 540},
         {960, 540},
         {1, 1},
         0,
         1},
        {"opacity -20",
         opacity(-20.0),
         1920,
         1080,
         1920,
         1920,
         1080,
         1920,
         1080,
         {960, 540},
         {960, 540},
         {1, 1},
         0,
         0},
        {"opacity true",
         opacity(true),
         1920,
         1080,
         1920,
         1920,
         1080,
         1920,
         1080,
         {960, 540},
         {960, 540},
         {1, 1},
         0,
         0.01},
        {"opacity text",
         opacity(std::string("half")),
         1920,
         1080,
         1920,
         1920,
         1080,
         1920,
         1080,
         {960, 540},
         {960, 540},
         {1, 1},
         0,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CompositionLayer layer = built(c.transform, c.Fw, c.Fh, c.Sw, c.W, c.H, c.Gw, c.Gh);
        // A property without keys must stay a constant, not become an animation with one value;
        // sampling at time 0 alone could not tell the two apart.
        EXPECT_TRUE(is_constant(layer.position) && is_constant(layer.anchor) &&
                    is_constant(layer.scale) && is_constant(layer.rotation) &&
                    is_constant(layer.opacity));
        // The tolerance is relative but never below 1e-12, so it also works for expected zeros.
        // For the 192960 of the zero-width row it grows to about 1.9e-7.
        const auto near = [](Pair got, Pair expected) {
            EXPECT_NEAR(got[0], expected[0], 1e-12 * std::max(1.0, std::abs(expected[0])));
            EXPECT_NEAR(got[1], expected[1], 1e-12 * std::max(1.0, std::abs(expected[1])));
        };
        near(sample_point(layer.position, 0), c.position);
        near(sample_point(layer.anchor, 0), c.anchor);
        near(sample_point(layer.scale, 0), c.scale);
        EXPECT_EQ(sample_scalar(layer.rotation, 0), c.rotation);
        EXPECT_DOUBLE_EQ(sample_scalar(layer.opacity, 0), c.opacity);
        // With the crop left at its default, no mask may be added, since a mask over the full
        // picture would be needless work for each layer.
        EXPECT_TRUE(layer.masks.empty());
    }
}

TEST(ClipTransform, KeyedPropertiesBecomeAnimations) {
    document::Transform t;
    t.opacity.keys = {key({0, 1}, 0.0), key({1, 1}, 100.0)};
    // The keys are deliberately listed latest first. Sampling 360 at one second shows that they
    // are put in time order before interpolation. It also shows that angles are not wrapped: 0 to
    // 720 passes through two full turns.
    t.rotation.keys = {key({2, 1}, 720.0), key({0, 1}, 0.0)};
    t.scale.keys = {key({0, 1}, 100.0), key({1, 1}, 200.0)};
    t.flip_h = true;
    const CompositionLayer layer = built(t, 1920, 1080, 1920, 1280, 720, 1280, 720);
    EXPECT_EQ(sample_scalar(layer.opacity, 0.5), 0.5);
    EXPECT_EQ(sample_scalar(layer.opacity, 1), 1);
    EXPECT_EQ(sample_scalar(layer.rotation, 1), 360);
    EXPECT_EQ(sample_scalar(layer.rotation, 2), 720);
    // Mirroring and fitting travel inside the animation.
    EXPECT_EQ(sample_point(layer.scale, 0), (Pair{-1.5, 1.5}));
    // The doubled scale is multiplied by the 1.5 fit and mirrored at this key as well: 200 percent
    // gives (-3, 3).
    EXPECT_EQ(sample_point(layer.scale, 1), (Pair{-3, 3}));
    // Opacity keys beyond 100 are not limited here; the layer evaluation limits the sample.
    t.opacity.keys = {key({0, 1}, 0.0), key({1, 1}, 300.0)};
    EXPECT_EQ(sample_scalar(built(t).opacity, 1), 3);
    // A key of the wrong kind gives the property its default.
    t.position.keys = {key({0, 1}, document::Point{1, 1}), key({1, 1}, 4.0)};
    // Here it is the second key that has the wrong kind. The whole property is given up, not just
    // that key: position ignores its valid first key and rests at the frame centre, and rotation
    // is 0.
    t.rotation.keys = {key({0, 1}, 0.0), key({1, 1}, document::Point{})};
    const CompositionLayer fallen = built(t, 1920, 1080, 1920, 1920, 1080, 1920, 1080);
    EXPECT_TRUE(is_constant(fallen.position));
    EXPECT_EQ(sample_point(fallen.position, 0.5), (Pair{960, 540}));
    EXPECT_EQ(sample_scalar(fallen.rotation, 0.5), 0);
}

TEST(ClipTransform, CropBecomesARectangleMask) {
    struct Case {
        // Percentages in the order left, top, right, bottom, each measured inward from its own
        // edge.
        std::array<double, 4> crop;
        // Expected mask box in pixels of the 1000 x 500 picture, or nothing when no mask may be
        // made.
        std::optional<std::array<double, 4>> box;  // left, top, right, bottom
    };
    // Left and right of 10 percent leave 100 to 900. Top 20 and bottom 30 leave 100 to 350.
    // Overlapping sides of 60 percent would put the right edge at 400, left of 600, so the box
    // keeps a width of one pixel, 600 to 601. A side of 150 is limited to 100 percent, giving 1000
    // to 1001, outside the picture. Negative and non-finite sides count as 0, and if no side
    // remains there is no mask.
    const Case cases[]{
        {{10, 0, 10, 0}, std::array<double, 4>{100, 0, 900, 500}},
        {{60, 0, 60, 0}, std::array<double, 4>{600, 0, 601, 500}},
        {{150, 0, 0, 0}, std::array<double, 4>{1000, 0, 1001, 500}},
        {{0, 20, 0, 30}, std::array<double, 4>{0, 100, 1000, 350}},
        {{-5, NAN, INFINITY, 0}, std::nullopt},
        {{0, 0, 0, 0}, std::nullopt},
    };
    for (const Case& c : cases) {
        document::Transform t;
        t.crop = c.crop;
        const CompositionLayer layer = built(t, 1920, 1080, 1920, 1000, 500, 1000, 500);
        if (!c.box) {
            EXPECT_TRUE(layer.masks.empty());
            continue;
        }
        // The assertion must stop the test here, because the code below indexes the first mask.
        ASSERT_EQ(layer.masks.size(), 1u);
        const auto masks = masks_at(layer.masks, 0);
        ASSERT_EQ(masks.size(), 1u);
        const raster::FrameMask& m = masks[0];
        const auto [l, top, r, b] = *c.box;
        // A closed, non-inverted Add mask at full opacity, without feather or expansion, keeps
        // exactly the inside of the box with hard edges.
        EXPECT_TRUE(m.path.closed);
        EXPECT_FALSE(m.inverted);
        EXPECT_EQ(m.mode, raster::MaskMode::Add);
        EXPECT_EQ(m.feather, 0);
        EXPECT_EQ(m.opacity, 1);
        EXPECT_EQ(m.expansion, 0);
        ASSERT_EQ(m.path.vertices.size(), 4u);
        // Vertices run from the top left to the top right, bottom right and bottom left. Zero
        // tangents on both sides of each vertex keep the edges straight.
        const Pair corners[]{{l, top}, {r, top}, {r, b}, {l, b}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_DOUBLE_EQ(m.path.vertices[i].point[0], corners[i][0]) << i;
            EXPECT_DOUBLE_EQ(m.path.vertices[i].point[1], corners[i][1]) << i;
            EXPECT_EQ(m.path.vertices[i].in_tangent, raster::Point2d{});
            EXPECT_EQ(m.path.vertices[i].out_tangent, raster::Point2d{});
        }
    }
}

TEST(ClipTransform, PositionKeysAgreeWithTheDocumentsEvaluation) {
    // A fixed seed makes a failing trial repeatable with the same standard library. Adding or
    // reordering draws changes every later trial.
    std::mt19937_64 random(2207);
    std::uniform_real_distribution<double> coordinate(-2000, 2000), unit(0, 1),
        speed(-10000, 10000);
    for (int trial = 0; trial < 200; ++trial) {
        // Odd trials render at 960 x 540 and even ones at 1920 x 1080, so u is 0.5 or 1.
        // Multiplying by 9 before dividing by 16 keeps the integer height exact.
        const std::uint32_t Fw = trial % 2 ? 960 : 1920, Fh = Fw * 9 / 16;
        const double u = Fw / 1920.0;
        document::Transform t;
        t.position.keys.clear();
        // The first key falls between -2 and 1.999 seconds, which exercises negative times too.
        base::Time at{static_cast<int64_t>(random() % 4000) - 2000, 1000};
        const int n = 1 + static_cast<int>(random() % 6);
        for (int i = 0; i < n; ++i) {
            Keyframe k = key(at, document::Point{coordinate(random), coordinate(random)});
            // Draws from the enumerator values 0 to 2, so one track can mix interpolation kinds
            // between neighbouring keys.
            k.interpolation = static_cast<document::Interpolation>(random() % 3);
            k.ease_in = {unit(random), speed(random)};
            k.ease_out = {unit(random), speed(random)};
            t.position.keys.push_back(k);
            // The step is at least one millisecond, so key times strictly increase and no segment
            // has zero length.
            at = at + base::Time{1 + static_cast<int64_t>(random() % 3000), 1000};
        }
        const CompositionLayer layer = built(t, Fw, Fh, 1920, Fw, Fh, 1920, 1080);
        // The half second of margin on each side also compares the value held before the first key
        // and after the last. With a single key it is what gives the range any width at all.
        const double first = t.position.keys.front().time.seconds() - 0.5;
        const double last = t.position.keys.back().time.seconds() + 0.5;
        std::uniform_int_distribution<int64_t> when(static_cast<int64_t>(first * 30000),
                                                    static_cast<int64_t>(last * 30000));
        for (int s = 0; s < 50; ++s) {
            // Sample times have a 1/30000 second step, so they mostly fall between the millisecond
            // key times. The document is asked with the exact fraction and the layer with its
            // value in seconds.
            const base::Time time{when(random), 30000};
            const auto p = std::get<document::Point>(t.position.value_at(time));
            const Pair expected{p.x * u + Fw / 2.0, p.y * u + Fh / 2.0};
            const Pair got = sample_point(layer.position, time.seconds());
            // The document's Bezier search stops within 1e-9 of the time fraction: near steep
            // eases its point is exact only to that fraction of its steepest movement.
            double slack = 0;
            for (std::size_t i = 0; i + 1 < t.position.keys.size(); ++i) {
                const Keyframe &a = t.position.keys[i], &b = t.position.keys[i + 1];
                // Both ends are inclusive, so a time exactly on a key matches two segments, and
                // the later Bezier one sets the slack.
                if (time < a.time || b.time < time) continue;
                if (a.interpolation != document::Interpolation::Bezier) continue;
                const auto pa = std::get<document::Point>(a.value);
                const auto pb = std::get<document::Point>(b.value);
                const double swing = std::hypot(pb.x - pa.x, pb.y - pa.y) * u;
                // With a swing of 1000 pixels and ease speeds of 100 and 0, the slack is 1e-8 *
                // 1000 * 101, about 0.001 pixel. Outside Bezier segments it stays 0 and only the
                // relative tolerance applies.
                slack = 1e-8 * swing * (1 + std::abs(a.ease_out.speed) + std::abs(b.ease_in.speed));
            }
            for (int c = 0; c < 2; ++c)
                ASSERT_NEAR(got[c], expected[c],
                            1e-7 * std::max(1.0, std::abs(expected[c])) + slack)
                    << "trial " << trial << " at " << time.seconds();
        }
    }
}

// Seventeen significant digits are enough for any double to survive the trip through text
// unchanged, so both sides compute from identical inputs.
std::string exact(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

TEST(ClipTransform, MatricesAgreeWithNumpy) {
    std::mt19937_64 random(2271);
    std::uniform_real_distribution<double> coordinate(-3000, 3000), percent(-400, 400),
        degrees(-720, 720), side(0.5, 4000);
    std::string input;
    std::vector<Matrix> got;
    for (int c = 0; c < 400; ++c) {
        const std::uint32_t Fw = 1 + static_cast<std::uint32_t>(random() % 4096);
        const std::uint32_t Fh = 1 + static_cast<std::uint32_t>(random() % 4096);
        // Unlike the frame sizes, the sequence width may be drawn as 0, which covers the rule that
        // counts it as 1.
        const std::uint32_t Sw = static_cast<std::uint32_t>(random() % 4096);
        const double W = side(random), H = side(random), Gw = side(random), Gh = side(random);
        // Each draw has its own named variable because declarators are evaluated in order, whereas
        // function arguments have no fixed order and could differ between compilers.
        const double px = coordinate(random), py = coordinate(random), ax = coordinate(random),
                     ay = coordinate(random), s = percent(random), r = degrees(random);
        document::Transform t;
        t.position = Param::point(px, py);
        t.anchor = Param::point(ax, ay);
        t.scale = Param::number(s);
        t.rotation = Param::number(r);
        t.flip_h = random() % 2;
        t.flip_v = random() % 2;
        got.push_back(layer_matrix(built(t, Fw, Fh, Sw, W, H, Gw, Gh), 0));
        // One line of fifteen numbers per clip. The reference script reads them by position, so
        // the order here and in the script must change together.
        for (double v : {double(Fw), double(Fh), double(Sw), W, H, Gw, Gh, px, py, ax, ay, s, r,
                         double(t.flip_h), double(t.flip_v)})
            input += exact(v) + " ";
        input += "\n";
    }
    base::test::ScratchDir dir;
    base::test::write_file(dir / "clips.txt", input);
    // All clips go through a single Python run instead of 400 starts. LUMORA_TEST_DATA is joined
    // to its neighbours as adjacent string literals, so it must be defined as a quoted literal.
    const auto run = base::test::run_command(
        std::string(LUMORA_PYTHON) + " " LUMORA_TEST_DATA "/clip_transform_reference.py < " +
        (dir / "clips.txt").string());
    ASSERT_EQ(run.status, 0) << run.output;
    std::istringstream lines(run.output);
    for (std::size_t i = 0; i < got.size(); ++i) {
        Matrix expected;
        // Stops the test if the output holds fewer numbers than expected, rather than comparing
        // against leftover values.
        for (double& v : expected) ASSERT_TRUE(lines >> v);
        // The tolerance follows the largest entry of the matrix, at least 1. Translation entries
        // are sums of large products that may nearly cancel, so a small entry can carry the
        // rounding error of big terms. A largest entry of 5000 allows 5e-9.
        double size = 1;
        for (double v : expected) size = std::max(size, std::abs(v));
        for (int k = 0; k < 6; ++k)
            EXPECT_NEAR(got[i][k], expected[k], 1e-12 * size) << "clip " << i << " entry " << k;
    }
}

// A 1920 x 1080 testsrc2 frame as a clip of a 1920 x 1080 sequence, drawn by the processor walk
// and converted exactly, against FFmpeg's overlay of the same frame.
class TransformAgainstFfmpeg : public ::testing::Test {
  protected:
    void SetUp() override {
        // The frame is first written as a PNG and then unpacked to raw RGB. The reference reads
        // the same PNG, so both sides start from identical 8-bit pixels.
        const auto run = base::test::run_command(
            "ffmpeg -v error -y -f lavfi -i testsrc2=s=1920x1080 -frames:v 1 -pix_fmt rgb24 " +
            png() + " 2>&1 && ffmpeg -v error -y -i " + png() + " -pix_fmt rgb24 -f rawvideo " +
            (dir / "f.rgb").string() + " 2>&1");
        ASSERT_EQ(run.status, 0) << run.output;
        const std::string bytes = base::test::read_file(dir / "f.rgb");
        ASSERT_EQ(bytes.size(), 1920u * 1080 * 3);
        std::vector<float> samples(1920 * 1080 * 4);
        const auto& decode = raster::srgb8_to_linear();
        for (std::size_t i = 0; i < 1920 * 1080; ++i) {
            // The table is indexed by the byte value. Without the cast, a platform with signed
            // char would turn byte 200 into index -56.
            for (int c = 0; c < 3; ++c)
                samples[4 * i + c] = decode[static_cast<std::uint8_t>(bytes[3 * i + c])];
            samples[4 * i + 3] = 1;
        }
        picture = *raster::Picture::from_rgba_f32(std::move(samples), 1920, 1080, 4);
    }

    std::string png() const { return (dir / "f.png").string(); }

    // Picture, frame and sequence share one size, so position factor and fit are both 1 and pixels
    // land on whole pixels. The opaque black background matches the reference canvas, and the
    // result has the same BGRA byte order as the reference output.
    std::vector<std::uint8_t> drawn(const document::Transform& transform) {
        CompositionLayer layer = test::solid_layer(1);
        layer.source = CompositionPicture{*picture};
        build_layer_transform(layer, clip_with(transform), 1920, 1080, 1920, 1920, 1080, 1920,
                              1080);
        CompositionSettings settings = test::settings(1920, 1080);
        settings.background = std::array<double, 4>{0, 0, 0, 1};
        const auto description = test::resolve(*test::shared(settings, {std::move(layer)}));
        EXPECT_TRUE(description.has_value());
        FrameRenderer renderer;
        const auto frame = render_comp_cpu(renderer, *description, 0);
        EXPECT_TRUE(frame.has_value());
        return raster::Picture::to_bgra8(**frame);
    }

    // Input 0 is the black canvas and input 1 the picture, which is what [0] and [1] mean in the
    // filter strings. The color source has no end, so the limit of one frame is what makes the
    // command finish.
    std::string reference(const std::string& filters) {
        const std::string out = (dir / "reference.bgra").string();
        const auto run = base::test::run_command(
            "ffmpeg -v error -y -f lavfi -i color=black:s=1920x1080,format=rgba -i " + png() +
            " -filter_complex \"" + filters + "\" -frames:v 1 -pix_fmt bgra -f rawvideo " + out +
            " 2>&1");
        EXPECT_EQ(run.status, 0) << run.output;
        return base::test::read_file(out);
    }

    static void expect_within_one_level(const std::vector<std::uint8_t>& got,
                                        const std::string& expected) {
        // Guards the indexing of both buffers below. A failure returns from this helper only, not
        // from the calling test.
        ASSERT_EQ(got.size(), expected.size());
        std::size_t off = 0, first = got.size();
        // Counts channel bytes, not pixels, that differ by more than one level, leaving room for
        // rounding in the trip through linear light. One summary check at the end avoids millions
        // of separate failure messages.
        for (std::size_t i = 0; i < got.size(); ++i)
            if (std::abs(int(got[i]) - int(static_cast<std::uint8_t>(expected[i]))) > 1) {
                if (off++ == 0) first = i;
            }
        // Four bytes per pixel, rows of 1920: byte 7684 is pixel 1921, reported as column 1, row
        // 1.
        EXPECT_EQ(off, 0u) << "first at pixel " << first / 4 % 1920 << ", " << first / 4 / 1920;
    }

    base::test::ScratchDir dir;
    // Empty until SetUp has decoded the frame; drawn() needs it filled.
    std::optional<raster::Picture> picture;
};

TEST_F(TransformAgainstFfmpeg, MovedAndFlipped) {
    document::Transform t;
    // The offset moves the clip's centre to (1060, 490). Subtracting half the size gives the top
    // left corner (100, -50) used by the overlay. Mirroring about the centre leaves that rectangle
    // in place.
    t.position = Param::point(100, -50);
    t.flip_h = true;
    expect_within_one_level(drawn(t),
                            reference("[1]format=rgba,hflip[m];[0][m]overlay=100:-50:format=rgb"));
}

TEST_F(TransformAgainstFfmpeg, MovedFlippedAndCropped) {
    document::Transform t;
    t.position = Param::point(100, -50);
    t.flip_h = true;
    // Ten percent removes 192 columns and 108 rows on each side, leaving 1536 x 864. The overlay
    // therefore starts at 100 + 192 = 292 and -50 + 108 = 58. Because the margins are equal,
    // cropping before or after the mirroring gives the same picture, so this test does not tell
    // the two orders apart.
    t.crop = {10, 10, 10, 10};
    expect_within_one_level(
        drawn(t),
        reference("[1]format=rgba,hflip,crop=1536:864:192:108[m];[0][m]overlay=292:58:format=rgb"));
}

}  // namespace
}  // namespace compositor
