/*
 * Checks how a layer's source, local time and matrix become the content a frame draws. The cases
 * build a layer, pass it to content_of, which evaluates it in an empty composition, and pick the
 * expected alternative out of the returned variant; raster_scale is also called directly. Numbers
 * that are out of range or NaN must come out as usable values rather than errors, because
 * content_of expects every evaluation to succeed.
 */
#include "compositor/layer_content.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <mutex>

#include "composition_fixtures.hpp"

namespace compositor {
namespace {

using namespace test;
const double nan = std::numeric_limits<double>::quiet_NaN();

// Records the times it is asked for and answers with one picture.
class RecordingFrames : public FrameSource {
  public:
    explicit RecordingFrames(std::optional<double> duration, bool empty = false)
        : duration_(duration), empty_(empty) {}
    std::array<std::uint32_t, 2> size() const override { return {1920, 1080}; }
    std::optional<double> duration() const override { return duration_; }
    // Logs the request before answering, so the mapped time can be read back even from an empty
    // source. The picture is 1 x 1 while size() says 1920 x 1080, which lets a test tell the
    // nominal size from the picture's own.
    std::optional<raster::Picture> frame_at(double t) const override {
        asked_.push_back(t);
        if (empty_) return std::nullopt;
        return *raster::Picture::from_rgba_f32({0, 0, 0, 1}, 1, 1, 4);
    }
    // Mutable because frame_at is const.
    mutable std::vector<double> asked_;

  private:
    std::optional<double> duration_;
    bool empty_;
};

LayerSource content_of(const CompositionLayer& layer, double local,
                       const Matrix& matrix = {1, 0, 0, 1, 0, 0}) {
    const Composition c(settings(), {});
    std::uint64_t counter = 0;
    const auto content = evaluate_layer_content({c, counter, 0}, layer, local, matrix);
    EXPECT_TRUE(content.has_value());
    return *content;
}

TEST(LayerContent, TimeMapping) {
    struct Case {
        double speed;
        bool reverse;
        std::optional<double> duration;
        bool remap;
        double local, expected;
    };
    // Source time is local / speed: -2 maps 4 to -2 and 0.5 maps it to 8. Zero, 1e-7 and NaN
    // cannot serve as divisors and count as speed 1. Reverse subtracts from the duration, 10 - 3 =
    // 7, or from 0 without one. In the last case the remap replaces both speed and reverse.
    const Case cases[] = {
        {0, false, {}, false, 3, 3},   {1e-7, false, {}, false, 3, 3},
        {nan, false, {}, false, 3, 3}, {-2, false, {}, false, 4, -2},
        {0.5, false, {}, false, 4, 8}, {1, true, 10.0, false, 3, 7},
        {1, true, {}, false, 3, -3},   {-2, true, 10.0, true, 3, 6},
    };
    for (const Case& c : cases) {
        auto frames = std::make_shared<RecordingFrames>(c.duration);
        CompositionLayer layer = solid_layer(1);
        layer.source = CompositionFrames{frames};
        layer.speed = c.speed;
        layer.reverse = c.reverse;
        if (c.remap) {
            AnimationKey<ScalarKind> a, b;
            b.time = 1;
            // Continue extends the slope past the last key at 1 s, so local 3 gives 6; holding the
            // last value would give 2.
            b.value = 2;  // source time = 2 x local
            layer.time_remap = ScalarValue(std::make_shared<const Animation<ScalarKind>>(
                *Animation<ScalarKind>::from_keys({a, b}, {.after = {0, RepeatMode::Continue}})));
        }
        const LayerSource content = content_of(layer, c.local);
        // One evaluation asks for one frame. This has to be an ASSERT, since the next check reads
        // entry 0.
        ASSERT_EQ(frames->asked_.size(), 1u);
        EXPECT_NEAR(frames->asked_[0], c.expected, 1e-9) << c.speed << " " << c.reverse;
        const auto& pixels = std::get<PixelsSource>(content);
        EXPECT_EQ(pixels.width, 1920);  // the source's nominal size
        EXPECT_EQ(pixels.height, 1080);
    }
    CompositionLayer nothing = solid_layer(1);
    // A source with no frame at the asked time still evaluates successfully, to content that draws
    // nothing.
    nothing.source = CompositionFrames{std::make_shared<RecordingFrames>(std::nullopt, true)};
    EXPECT_TRUE(std::holds_alternative<NoneSource>(content_of(nothing, 0)));
}

// A reversed nested composition runs back from its duration, a reversed transition from 0.
TEST(LayerContent, ReversedCompositionsAndTransitions) {
    CompositionLayer moving = solid_layer(1);
    // With x equal to time, matrix[4] tells at which time the nested composition was evaluated: 10
    // - 3 = 7 below.
    moving.position = position_is_time();
    CompositionSettings s = settings();
    s.duration = 10;
    const auto nested = shared(s, {moving});
    CompositionLayer layer = solid_layer(1);
    layer.reverse = true;
    layer.source = CompositionNested{nested};
    const auto comp = std::get<CompSource>(content_of(layer, 3));
    EXPECT_EQ(comp.comp->layers.at(0).samples.at(0).matrix[4], 7);
    layer.source = CompositionTransition{1.5, raster::WipeTransition{30, 2}, nested, nested};
    const auto transition = std::get<TransitionSource>(content_of(layer, 3));
    EXPECT_EQ(transition.progress, 1);
    EXPECT_EQ(transition.from->layers.at(0).samples.at(0).matrix[4], 0);  // held before 0 s
    EXPECT_EQ(std::get<raster::WipeTransition>(transition.transition).feather, 2);
}

TEST(LayerContent, SolidColours) {
    CompositionLayer layer = solid_layer(1);
    // Colours are converted from sRGB to linear, then multiplied by alpha: 0.5 becomes about
    // 0.214, and times 0.5 gives 0.107. Alpha itself is not converted.
    layer.source = CompositionSolid{4, 2, ColourKind::Value{1, 0.5, 0, 0.5}};
    const auto solid = std::get<SolidSource>(content_of(layer, 0));
    EXPECT_EQ(solid.width, 4u);
    EXPECT_EQ(solid.color[0], 0.5f);
    EXPECT_NEAR(solid.color[1], 0.107, 5e-4);
    EXPECT_EQ(solid.color[2], 0);
    EXPECT_EQ(solid.color[3], 0.5f);
    // Channels are clamped to 0..1 and NaN counts as 0.
    layer.source = CompositionSolid{4, 2, ColourKind::Value{2, -1, nan, 1}};
    EXPECT_EQ(std::get<SolidSource>(content_of(layer, 0)).color, (raster::Rgba{1, 0, 0, 1}));
}

TEST(LayerContent, RasterScale) {
    // The larger axis scale is rounded to a quarter of an octave: log2(3) x 4 is about 6.34, so 3
    // becomes 2^(6/4), about 2.83. A matrix without a usable scale gives 1, whatever its
    // translation, and results stay within 1/64 and 64.
    EXPECT_DOUBLE_EQ(raster_scale({3, 0, 0, 1, 0, 0}), std::exp2(6.0 / 4));
    EXPECT_EQ(raster_scale({0, 0, 0, 0, 5, 5}), 1);
    EXPECT_EQ(raster_scale({1000, 0, 0, 1000, 0, 0}), 64);
    EXPECT_EQ(raster_scale({0.001, 0, 0, 0.001, 0, 0}), 1.0 / 64);
    // An axis with NaN is left out, so the (0, 2) axis decides alone. With both axes NaN the scale
    // falls back to 1.
    EXPECT_EQ(raster_scale({nan, nan, 0, 2, 0, 0}), 2);
    EXPECT_EQ(raster_scale({nan, 0, nan, 0, 0, 0}), 1);
    CompositionLayer shapes = solid_layer(1);
    shapes.source = CompositionShapes{nullptr, {}, {0, 0, 10, 10}};
    // The same axis lengths, 3 and 1, but turned by 90 degrees: the scale comes from column
    // lengths, not from the diagonal.
    EXPECT_DOUBLE_EQ(std::get<ShapesSource>(content_of(shapes, 0, {0, 3, -1, 0, 0, 0})).scale,
                     std::exp2(6.0 / 4));
}

TEST(LayerContent, Text) {
    // Takes its argument by value, so t below keeps its own settings and each check builds on
    // those before it.
    const auto text_of = [](CompositionText t) {
        CompositionLayer layer = solid_layer(1);
        layer.source = std::move(t);
        return *std::get<TextSource>(content_of(layer, 0)).text;
    };
    CompositionText t;
    t.text = std::string(25000, 'x');
    EXPECT_EQ(text_of(t).text.size(), 20000u);
    // The first character takes two bytes, so the cut at 20000 characters leaves 20001 bytes.
    t.text = "\xC3\xA9" + std::string(24999, 'y');  // characters, not bytes
    EXPECT_EQ(text_of(t).text.size(), 20001u);
    t.text = "ab\ncd";
    // The newline is not counted, which leaves four characters. The revealed share is clamped to
    // 0..1 and the count rounded: 0.375 x 4 = 1.5 shows 2. A NaN reveal shows the whole text.
    for (auto [reveal, shown] :
         {std::pair{0.5, 2u}, {nan, 4u}, {1.7, 4u}, {-1.0, 0u}, {0.375, 2u}}) {
        t.reveal = reveal;
        EXPECT_EQ(text_of(t).visible_chars, shown) << reveal;
    }
    t.box_enabled = true;
    for (auto [width, expected] : {std::pair<double, std::optional<double>>{0, std::nullopt},
                                   {-5, std::nullopt},
                                   {nan, std::nullopt},
                                   {5000000, 1000000},
                                   {300, 300}}) {
        t.box_width = width;
        EXPECT_EQ(text_of(t).box_width, expected) << width;
    }
    // box_width still holds 300 from the loop, so the switch alone must remove the box.
    t.box_enabled = false;
    EXPECT_FALSE(text_of(t).box_width.has_value());
    for (auto [weight, expected] : {std::pair{50, 100}, {1200, 1000}, {400, 400}}) {
        t.weight = static_cast<std::uint16_t>(weight);
        EXPECT_EQ(text_of(t).weight, expected);
    }
    for (auto [size, expected] : {std::pair{-3.0, 0.0f}, {9000.0, 4096.0f}, {nan, 0.0f}}) {
        t.size = size;
        EXPECT_EQ(text_of(t).size, expected);
    }
    // An align byte beyond the known values ends up as Right.
    t.align = 9;
    EXPECT_EQ(text_of(t).align, raster::TextAlign::Right);
    t.outline_color = ColourKind::Value{1, 1, 1, 1};
    t.outline_width = 5000.0;
    t.background_color = ColourKind::Value{0, 0, 0, 0.5};
    t.background_margin = -4;
    t.leading = nan;
    const auto full = text_of(t);
    EXPECT_EQ(full.outline, (raster::TextOutline{{1, 1, 1, 1}, 1000}));
    EXPECT_EQ(full.background, (raster::TextBackground{{0, 0, 0, 0.5f}, 0}));
    EXPECT_EQ(full.leading, 0.0f);
}

}  // namespace
}  // namespace compositor
