// Effect parameters and their keyframes as layer values, against the document's own evaluation.

#include "compositor/param_layer_value.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "document/effect_catalog.hpp"

namespace compositor {
namespace {

using document::Interpolation;
using document::Keyframe;
using document::Param;
using document::ParamMap;

// The id must be one the catalogue knows, because the lookup is dereferenced directly.
std::span<const document::ParamDef> defs_of(std::string_view id) {
    return document::EffectDef::by_id(id)->params;
}

// Times are written as a numerator and a denominator in seconds, so {2, 1} is two seconds.
Keyframe key(base::Time t, document::Value v, Interpolation i = Interpolation::Linear) {
    Keyframe k;
    k.time = t;
    k.value = std::move(v);
    k.interpolation = i;
    return k;
}

// EXPECT is used because gtest's ASSERT macros only work in functions that return void. A constant
// records a failure and gives null.
std::shared_ptr<const Animation<ScalarKind>> animation_of(const ScalarValue& v) {
    const auto* a = std::get_if<std::shared_ptr<const Animation<ScalarKind>>>(&v.form);
    EXPECT_TRUE(a) << "not animated";
    return a ? *a : nullptr;
}

// NAN compares unequal to every number, so a caller's EXPECT_EQ fails as well when the value is
// not a constant.
double constant_of(const ScalarValue& v) {
    const auto* c = std::get_if<double>(&v.form);
    EXPECT_TRUE(c) << "not a constant";
    return c ? *c : NAN;
}

// Strength is a percentage of 3% of a 1920 pixel side: 100 maps to 57.6 pixels and 50 to 28.8.
const ParamMapping blur_on_1920 = [](double v) { return v / 100 * 0.03 * 1920; };

TEST(ParamLayerValue, StrengthKeysBecomePixelRadiiWithAbsoluteEaseSpeeds) {
    ParamMap params;
    params["strength"].keys = {key({0, 1}, 0.0), key({2, 1}, 100.0)};
    const ConvertedScalar linear =
        param_to_layer_value(defs_of("blur.gaussian"), params, "strength", blur_on_1920);
    EXPECT_TRUE(linear.error.empty());
    const auto keys = animation_of(linear.value)->keys();
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].value, 0);
    EXPECT_DOUBLE_EQ(keys[1].value, 57.6);
    // The radius rises by 57.6 over two seconds, which makes 28.8 pixels per second.
    EXPECT_DOUBLE_EQ(keys[0].ease_out_speed, 28.8);
    EXPECT_EQ(keys[0].interpolation, KeyInterpolation::Linear);
    // The segment into the last key is linear, so its incoming side is not eased. No segment
    // leaves that key, and its outgoing side has speed 0 and influence one third.
    EXPECT_FALSE(keys[1].eased_in);
    EXPECT_EQ(keys[1].ease_in_speed, 0);
    EXPECT_EQ(keys[1].ease_in_influence, 1.0 / 3.0);
    EXPECT_EQ(keys[1].ease_out_speed, 0);
    EXPECT_EQ(keys[1].ease_out_influence, 1.0 / 3.0);

    // A document ease speed is a multiple of the segment's average speed, 28.8 here, and the
    // converted one is in pixels per second: 2 becomes 57.6 and 0.5 becomes 14.4. Influences are
    // held to 0..1, so -0.2 turns into 0 and 1.7 into 1.
    params["strength"].keys[0].interpolation = Interpolation::Bezier;
    params["strength"].keys[1].ease_in = {1.7, 0.5};
    params["strength"].keys[0].ease_out = {-0.2, 2};
    const auto eased = animation_of(
        param_to_layer_value(defs_of("blur.gaussian"), params, "strength", blur_on_1920).value);
    EXPECT_EQ(eased->keys()[0].interpolation, KeyInterpolation::Bezier);
    EXPECT_DOUBLE_EQ(eased->keys()[0].ease_out_speed, 57.6);
    EXPECT_EQ(eased->keys()[0].ease_out_influence, 0);
    EXPECT_TRUE(eased->keys()[1].eased_in);
    EXPECT_DOUBLE_EQ(eased->keys()[1].ease_in_speed, 14.4);
    EXPECT_EQ(eased->keys()[1].ease_in_influence, 1);
}

TEST(ParamLayerValue, InterpolationCodesAndKeyOrder) {
    ParamMap params;
    // The keys are stored at times 3, 0 and 1. The conversion sorts them by time, and each takes
    // its own interpolation along.
    params["strength"].keys = {key({3, 1}, 30.0, Interpolation::Bezier),
                               key({0, 1}, 0.0, Interpolation::Hold),
                               key({1, 1}, 10.0, Interpolation::Linear)};
    const auto a =
        animation_of(param_to_layer_value(defs_of("sepia"), params, "strength", [](double v) {
                         return v;
                     }).value);
    ASSERT_EQ(a->keys().size(), 3u);
    EXPECT_EQ(a->keys()[0].interpolation, KeyInterpolation::Hold);
    EXPECT_EQ(a->keys()[1].interpolation, KeyInterpolation::Linear);
    EXPECT_EQ(a->keys()[2].interpolation, KeyInterpolation::Bezier);
    EXPECT_EQ(a->keys()[2].time, 3);
    // Two keys at one time keep their stored order; the builder keeps the later.
    params["strength"].keys = {key({1, 1}, 10.0), key({1, 1}, 70.0), key({0, 1}, 0.0)};
    const auto merged =
        animation_of(param_to_layer_value(defs_of("sepia"), params, "strength", [](double v) {
                         return v;
                     }).value);
    // Of the two keys at time 1 the one with 70 survives, after the key at time 0.
    ASSERT_EQ(merged->keys().size(), 2u);
    EXPECT_EQ(merged->keys()[1].value, 70);
}

// Doubling as the mapping shows which value was used. A default of 10 gives 20, and 250 is clamped
// to 100 before it is mapped and gives 200; clamping after the mapping would give 100.
TEST(ParamLayerValue, UnusableValuesFallBackToTheMappedDefault) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        Param param;
        double expected;
        std::string_view error;
    };
    const ParamMapping twice = [](double v) { return 2 * v; };
    // A number in text is not parsed, while true counts as 1. In the two keyed cases one bad key
    // discards the whole animation, and the result is the mapped default rather than the
    // parameter's own constant, which would give 0.
    const Case cases[]{
        {"constant clamped", Param::number(250), 200, {}},
        {"bool", Param{document::Value(true), {}}, 2, {}},
        {"text", Param{document::Value(std::string("7")), {}}, 20, wrong_kind_of_value},
        {"nan", Param::number(nan), 20, wrong_kind_of_value},
        {"point key",
         Param{document::Value(0.0), {key({0, 1}, 5.0), key({1, 1}, document::Point{1, 2})}}, 20,
         wrong_kind_of_value},
        {"key time out of range",
         Param{document::Value(0.0), {key({0, 1}, 5.0), key({100000000, 1}, 6.0)}}, 20,
         "a key time is out of range"},
    };
    for (const Case& c : cases) {
        ParamMap params{{"strength", c.param}};
        const ConvertedScalar got =
            param_to_layer_value(defs_of("blur.gaussian"), params, "strength", twice);
        EXPECT_EQ(constant_of(got.value), c.expected) << c.name;
        EXPECT_EQ(got.error, c.error) << c.name;
    }
    // Absent: the mapped default, no error; glow's reach at render scale 0.5 is 6.
    const ConvertedScalar glow =
        param_to_layer_value(defs_of("glow"), {}, "radius", [](double v) { return v * 0.5; });
    EXPECT_EQ(constant_of(glow.value), 6);
    EXPECT_TRUE(glow.error.empty());
    // A name the row does not define: default 0 and no range.
    ParamMap other{{"lift", Param::number(-1e300)}};
    EXPECT_EQ(constant_of(param_to_layer_value(defs_of("sepia"), other, "lift", twice).value),
              -2e300);
    EXPECT_EQ(constant_of(param_to_layer_value(defs_of("sepia"), {}, "lift", twice).value), 0);
}

// The raw conversion takes no mapping and returns just the value, without an error text. Unusable
// input quietly becomes the default, 180 for this angle.
TEST(ParamLayerValue, RawValuesKeepTheirUnits) {
    ParamMap params;
    params["angle"].keys = {key({0, 1}, 0.0), key({1, 1}, 1000.0)};
    const auto a = animation_of(param_to_layer_value_raw(defs_of("twirl"), params, "angle"));
    EXPECT_EQ(a->keys()[1].value, 1000);
    params["angle"] = Param::number(1000);
    EXPECT_EQ(constant_of(param_to_layer_value_raw(defs_of("twirl"), params, "angle")), 1000);
    // Assigning a point replaces the whole parameter, its earlier keys included, so the fallback
    // here comes from the constant alone. The next case adds keys, of which the text one is
    // unusable.
    params["angle"] = Param::point(1, 1);
    EXPECT_EQ(constant_of(param_to_layer_value_raw(defs_of("twirl"), params, "angle")), 180);
    params["angle"].keys = {key({0, 1}, 0.0), key({1, 1}, std::string("x"))};
    EXPECT_EQ(constant_of(param_to_layer_value_raw(defs_of("twirl"), params, "angle")), 180);
    EXPECT_EQ(constant_of(param_to_layer_value_raw(defs_of("twirl"), {}, "angle")), 180);
}

// A scalar segment's speed is its change over its duration: 10 over 2 seconds gives 5. Segment 1
// has no duration and gives 0 instead of a division by zero. The last one runs back in time
// between equal values and also gives 0.
TEST(ParamLayerValue, SegmentSpeeds) {
    const double values[]{0, 10, 4, 4};
    const double times[]{0, 2, 2, 1};
    EXPECT_EQ(keyframe_segment_speed_scalar(values, times, 0), 5);
    EXPECT_EQ(keyframe_segment_speed_scalar(values, times, 1), 0);
    EXPECT_EQ(keyframe_segment_speed_scalar(values, times, 2), 0);
    const std::array<double, 2> points[]{{0, 0}, {3, -4}};
    const double point_times[]{1, 3};
    // The vector form divides the distance covered by the time: (3, -4) has length 5, over 2
    // seconds.
    EXPECT_EQ(keyframe_segment_speed_vector(points, point_times, 0), 2.5);
    EXPECT_EQ(*keyframe_value_next_number(key({0, 1}, true)), 1);
    EXPECT_EQ(keyframe_value_next_number(key({0, 1}, document::Point{})).error(),
              wrong_kind_of_value);
}

// Ascending times at least 1 ms apart on a few denominators, values in the parameter's range,
// influences 0..1, speeds -10000..10000, hold, linear and bezier mixed: what the project check
// lets through.
Param random_keys(std::mt19937_64& random, double min, double max) {
    std::uniform_real_distribution<double> value(min, max), unit(0, 1), speed(-10000, 10000);
    const int64_t dens[]{1000, 30000, 48000, 1};
    Param p;
    p.value = value(random);
    const int n = 1 + static_cast<int>(random() % 8);
    // The first key falls between -2 and just under 2 seconds, so negative times occur too.
    base::Time t{static_cast<int64_t>(random() % 4000) - 2000, 1000};
    for (int i = 0; i < n; ++i) {
        Keyframe k;
        k.time = t;
        k.value = value(random);
        k.interpolation = static_cast<Interpolation>(random() % 3);
        // About a quarter of the keys keep the default eases on both sides.
        const bool plain = random() % 4 == 0;
        k.ease_in = plain ? document::Ease{} : document::Ease{unit(random), speed(random)};
        k.ease_out = plain ? document::Ease{} : document::Ease{unit(random), speed(random)};
        p.keys.push_back(k);
        const int64_t den = dens[random() % 4];
        // A step lasts from one tick up to 3 seconds on any of the denominators. The extra
        // millisecond added below keeps even a step of 1/48000 second above the smallest gap
        // allowed.
        const int64_t steps = 1 + static_cast<int64_t>(random() % (den == 1 ? 3 : 3 * den));
        t = t + base::Time{steps, den} + base::Time{1, 1000};
    }
    return p;
}

// 1e-7 of the value, widened where the document's evaluation is less exact: it stops its search
// for a Bezier segment's time fraction within 1e-9, so its value is only as exact as 1e-9 times
// the segment's steepest slope, which steep eases make thousands of times the average.
double tolerance(const Param& p, const ParamMapping& f, base::Time t, double expected) {
    double slack = 0;
    for (std::size_t i = 0; i + 1 < p.keys.size(); ++i) {
        const Keyframe &a = p.keys[i], &b = p.keys[i + 1];
        // Only the Bezier segments that contain t widen the tolerance. On a key shared by two of
        // them the later one decides.
        if (t < a.time || b.time < t || a.interpolation != Interpolation::Bezier) continue;
        const double swing = std::abs(f(std::get<double>(b.value)) - f(std::get<double>(a.value)));
        const double steepest = 1 + std::abs(a.ease_out.speed) + std::abs(b.ease_in.speed);
        // The factor is ten times the 1e-9 of the search. A swing of 57.6 with both speeds at
        // 10000 gives 57.6 * 20001 * 1e-8, about 0.0115 pixels.
        slack = 1e-8 * swing * steepest;
    }
    return 1e-7 * std::max(1.0, std::abs(expected)) + slack;
}

TEST(ParamLayerValue, AnimationsAgreeWithTheDocumentsEvaluation) {
    std::mt19937_64 random(2206);
    // The added 7 makes the mapping more than a plain scale: 0 maps to 7 and 100 to 64.6. Ease
    // speeds have to come from differences of mapped values, where the 7 cancels out.
    const ParamMapping f = [](double v) { return v / 100 * 0.03 * 1920 + 7; };
    for (int trial = 0; trial < 200; ++trial) {
        ParamMap params{{"strength", random_keys(random, 0, 100)}};
        const Param& p = params.at("strength");
        const ConvertedScalar got =
            param_to_layer_value(defs_of("blur.gaussian"), params, "strength", f);
        ASSERT_TRUE(got.error.empty()) << got.error;
        const double first = p.keys.front().time.seconds(), last = p.keys.back().time.seconds();
        // Sample times reach half a second beyond the first and last keys, so the value held
        // outside the animation is compared as well.
        std::uniform_int_distribution<int64_t> when(static_cast<int64_t>((first - 0.5) * 48000),
                                                    static_cast<int64_t>((last + 0.5) * 48000));
        for (int s = 0; s < 50; ++s) {
            const base::Time t{when(random), 48000};
            // Mapping the document's interpolated number must equal interpolating the mapped keys,
            // which holds because f is linear plus a constant.
            const double expected = f(p.number_at(t));
            const double sampled = sample_scalar(got.value, t.seconds());
            ASSERT_NEAR(sampled, expected, tolerance(p, f, t, expected))
                << "trial " << trial << " at " << t.seconds();
        }
    }
}

}  // namespace
}  // namespace compositor
