/*
 * Checks what keyframe animations return when sampled: interpolation and easing between keys,
 * repeats outside them, roving keys, spatial paths, shapes, noise and the cache. Each test passes
 * its keys through build(), which makes an immutable shared Animation, then reads values back
 * through at(), sample_point() or the animation's own sample(). The tests share only these helpers
 * and two constants. The last one also compares a build counter taken before and after sampling
 * from several threads.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "compositor/animation.hpp"
#include "compositor/layer_value.hpp"

namespace compositor {
namespace {

using ScalarKey = AnimationKey<ScalarKind>;

ScalarKey key(double time, double value,
              KeyInterpolation interpolation = KeyInterpolation::Linear) {
    ScalarKey k;
    k.time = time;
    k.value = value;
    k.interpolation = interpolation;
    return k;
}

// Keys and settings come in by value, so a caller may alter its own copies and build again, as the
// ease and noise tests do.
template <class Kind>
std::shared_ptr<const Animation<Kind>> build(std::vector<AnimationKey<Kind>> keys,
                                             AnimationSettings settings = {}) {
    auto built = Animation<Kind>::from_keys(std::move(keys), settings);
    EXPECT_TRUE(built.has_value());
    return std::make_shared<const Animation<Kind>>(std::move(*built));
}

double at(const std::shared_ptr<const Animation<ScalarKind>>& a, double t) {
    return sample_scalar(ScalarValue(a), t);
}

const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

TEST(CurveEval, LinearHoldAndEdges) {
    const auto linear = build<ScalarKind>({key(0, 0), key(2, 10)});
    EXPECT_DOUBLE_EQ(at(linear, 1), 5);
    // Times up to the first key and non-finite times read the first value; positive infinity gives
    // 0 here, not the last key's 10.
    for (double t : {-3.0, 0.0, nan, inf, -inf}) EXPECT_EQ(at(linear, t), 0) << t;
    EXPECT_EQ(at(linear, 2), 10);
    EXPECT_EQ(at(linear, 7), 10);

    const auto hold = build<ScalarKind>({key(0, 1, KeyInterpolation::Hold), key(1, 4)});
    EXPECT_EQ(at(hold, std::nextafter(1.0, 0.0)), 1);
    EXPECT_EQ(at(hold, 1), 4);

    AnimationSettings repeat;
    repeat.after.mode = RepeatMode::Cycle;
    repeat.before.mode = RepeatMode::Continue;
    // One key spans no time, so there is no period to cycle over and no slope to continue; its
    // value must come back on both sides.
    const auto single = build<ScalarKind>({key(3, 8)}, repeat);
    for (double t : {-10.0, 3.0, 50.0}) EXPECT_EQ(at(single, t), 8);
}

TEST(CurveEval, EasedSegments) {
    ScalarKey a = key(0, 0, KeyInterpolation::Bezier), b = key(2, 10);
    a.ease_out_speed = 0;
    b.eased_in = true;
    const auto s_curve = build<ScalarKind>({a, b});
    EXPECT_NEAR(at(s_curve, 1), 5, 1e-9);
    // With u = 0.25, 10 * (3u² - 2u³) = 10 * (0.1875 - 0.03125) = 1.5625; a straight line would
    // give 2.5.
    EXPECT_NEAR(at(s_curve, 0.5), 1.5625, 1e-9);

    // Between equal values an eased scalar segment still moves; a point segment stays put.
    ScalarKey up = key(0, 3, KeyInterpolation::Bezier), down = key(1, 3);
    up.ease_out_speed = 40;
    down.eased_in = true;
    const auto bump = build<ScalarKind>({up, down});
    EXPECT_GT(at(bump, 0.3), 4);
    EXPECT_NEAR(at(bump, 1), 3, 1e-12);
    AnimationKey<PointKind> p, q;
    p.value = q.value = {5, 6};
    q.time = 1;
    p.interpolation = KeyInterpolation::Bezier;
    p.ease_out_speed = 40;
    q.eased_in = true;
    const auto still = build<PointKind>({p, q});
    EXPECT_EQ(sample_point(PointValue(still), 0.3), (std::array<double, 2>{5, 6}));
}

TEST(CurveEval, RepeatModes) {
    struct Case {
        RepeatMode mode;
        bool after;
        double t, expected;
    };
    // The value rises from 0 to 1 in one second. Cycle at 2.25 keeps the fraction 0.25, PingPong
    // at 1.25 has turned back to 0.75, and Offset at 2.25 adds two whole gains of 1 to 0.25.
    // Before the keys, Offset at -0.75 is the 0.25 of a cycle less one gain.
    const Case cases[] = {
        {RepeatMode::Cycle, true, 2.25, 0.25},      {RepeatMode::PingPong, true, 1.25, 0.75},
        {RepeatMode::Offset, true, 2.25, 2.25},     {RepeatMode::Continue, true, 3, 3},
        {RepeatMode::Continue, false, -1, -1},      {RepeatMode::Cycle, false, -0.25, 0.75},
        {RepeatMode::PingPong, false, -0.25, 0.25}, {RepeatMode::Offset, false, -0.75, -0.75},
    };
    for (const Case& c : cases) {
        AnimationSettings settings;
        (c.after ? settings.after : settings.before).mode = c.mode;
        const auto a = build<ScalarKind>({key(0, 0), key(1, 1)}, settings);
        EXPECT_NEAR(at(a, c.t), c.expected, 1e-9)
            << static_cast<int>(c.mode) << (c.after ? " after" : " before");
    }
    EXPECT_FALSE(repeat_mode_from_byte(4).has_value());
    EXPECT_EQ(repeat_mode_from_byte(3), RepeatMode::Continue);
}

TEST(CurveEval, RovingKeysMoveToAnEvenRate) {
    std::vector<ScalarKey> keys = {key(0, 0), key(1, 1), key(3, 3), key(4, 4)};
    keys[1].roving = keys[2].roving = true;
    const auto a = build<ScalarKind>(keys);
    // A roving key's time is 2% its even share by index and 98% its share of the value distance.
    // The first has shares 1/3 and 1/4 of the 4 seconds: 4 * (0.00667 + 0.245) = 1.0067, slightly
    // later than the 1 it was given.
    const double first = 4 * (0.02 / 3 + 0.98 / 4), second = 4 * (0.02 * 2 / 3 + 0.98 * 3 / 4);
    EXPECT_NEAR(first, 1.0067, 1e-4);
    EXPECT_NEAR(second, 2.9933, 1e-4);
    EXPECT_EQ(a->key_in_force(first - 1e-9), 0u);
    EXPECT_EQ(a->key_in_force(first + 1e-9), 1u);
    EXPECT_EQ(a->key_in_force(second - 1e-9), 1u);
    EXPECT_EQ(a->key_in_force(second + 1e-9), 2u);
    EXPECT_NEAR(at(a, first), 1, 1e-9);
    EXPECT_NEAR(at(a, second), 3, 1e-9);
}

TEST(CurveEval, AutomaticEaseFlattensAPeak) {
    std::vector<ScalarKey> keys = {key(0, 0), key(1, 5, KeyInterpolation::Bezier), key(2, 0)};
    keys[1].eased_in = true;
    // At speed 100 the value is about 0.1 away from 5 one millisecond before the peak, hence the
    // 0.05 check below. With auto_ease set these speeds must lose their effect, as the equal
    // neighbours call for a slope of zero.
    keys[1].ease_in_speed = keys[1].ease_out_speed = 100;
    const auto steep = build<ScalarKind>(keys);
    keys[1].auto_ease = true;
    const auto flat = build<ScalarKind>(keys);
    EXPECT_NEAR(at(flat, 0.999), 5, 1e-4);
    EXPECT_NEAR(at(flat, 1.001), 5, 1e-4);
    EXPECT_GT(std::abs(at(steep, 0.999) - 5), 0.05);
}

TEST(CurveEval, SpatialPointsFollowACurve) {
    std::vector<AnimationKey<PointKind>> keys(3);
    keys[0].value = {0, 0};
    keys[1].value = {100, 0};
    keys[1].time = 1;
    keys[2].value = {100, 100};
    keys[2].time = 2;
    const auto straight = build<PointKind>(keys);
    AnimationSettings spatial;
    spatial.spatial = true;
    const auto curved = build<PointKind>(keys, spatial);
    EXPECT_NEAR(sample_point(PointValue(straight), 0.5)[1], 0, 1e-12);
    // The middle key's tangent runs along the chord (1, 1): the path bulges below the line.
    EXPECT_LT(sample_point(PointValue(curved), 0.5)[1], -1);
    const auto middle = sample_point(PointValue(curved), 1);
    EXPECT_NEAR(middle[0], 100, 1e-9);
    EXPECT_NEAR(middle[1], 0, 1e-9);
}

TEST(CurveEval, ShapesOfDifferentSizesHold) {
    AnimationKey<CurvePointsKind> a, b;
    a.value = {{0, 0}, {1, 1}};
    b.value = {{0, 1}, {0.5, 0.5}, {1, 0}};
    b.time = 1;
    const auto curve = build<CurvePointsKind>({a, b});
    // sample() returns a flat list, so two points give 4 numbers and three give 6. The first shape
    // is held until the second's time.
    EXPECT_EQ(curve->sample(0.5).size(), 4u);
    EXPECT_EQ(curve->sample(1).size(), 6u);

    AnimationKey<MaskPathKind> open, closed;
    open.value.vertices.resize(4);
    closed.value.vertices.resize(4, raster::MaskVertex{{10, 10}, {}, {}});
    closed.value.closed = true;
    closed.time = 2;
    const auto path = build<MaskPathKind>({open, closed});
    // The vertex counts match, but an open and a closed path still hold: 0 at 1.9, then 10 at the
    // key's own time. Once both are open the numbers blend, and halfway gives 5.
    EXPECT_EQ(path->sample(1.9)[0], 0);
    EXPECT_EQ(path->sample(2)[0], 10);
    closed.value.closed = false;
    const auto moving = build<MaskPathKind>({open, closed});
    EXPECT_NEAR(moving->sample(1)[0], 5, 1e-12);
}

TEST(CurveEval, NoiseOctavesAndLatticePoints) {
    Noise noise;
    noise.frequency = 2;
    noise.amplitude = 3;
    noise.octaves = 0;
    noise.seed = 17;
    AnimationSettings settings{noise, {}, {}, false};
    const auto zero_octaves = build<ScalarKind>({key(0, 1)}, settings);
    settings.noise->octaves = 1;
    const auto one_octave = build<ScalarKind>({key(0, 1)}, settings);
    settings.noise->octaves = 4;
    const auto four = build<ScalarKind>({key(0, 1)}, settings);
    EXPECT_EQ(at(zero_octaves, 0.3), at(one_octave, 0.3));
    EXPECT_NE(at(one_octave, 0.3), 1);
    EXPECT_EQ(at(four, 1.5), 1);  // 1.5 s x 2 Hz is a whole number in every octave
}

// Eight threads sample one fresh animation at once: its cache is built exactly once and every
// thread reads the same numbers.
TEST(AnimationCache, ConcurrentFirstSamplesBuildOnce) {
    std::vector<ScalarKey> keys;
    for (int i = 0; i < 20000; ++i) keys.push_back(key(i, i % 7, KeyInterpolation::Bezier));
    const auto a = build<ScalarKind>(keys);
    // Taken after build() and used as a difference, so builds from other tests drop out and only
    // those triggered by sampling count.
    const std::uint64_t before = curve_cache_builds();
    std::atomic<int> ready{0};
    std::vector<double> results(8);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] {
            // The spin keeps the threads back until all eight have started, so that their first
            // samples overlap. Each then writes its own element of a vector sized beforehand,
            // which needs no lock, and the results are read only after the joins.
            ready.fetch_add(1);
            while (ready.load() < 8) std::this_thread::yield();
            results[i] = at(a, 1234.5);
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(curve_cache_builds() - before, 1u);
    for (double r : results) EXPECT_EQ(r, results[0]);
}

}  // namespace
}  // namespace compositor
