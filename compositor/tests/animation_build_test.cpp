/*
 * Tests how animations are built from keys: which limits from_keys enforces, which breach it
 * reports when there are several, how it sorts and merges keys, and what validate_animation gives
 * for an empty list. Limits are probed from both sides, often with nextafter, the closest double
 * beyond the bound, which shows that the bound itself is accepted.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "compositor/animation.hpp"
#include "compositor/layer_value.hpp"

namespace compositor {
namespace {

using ScalarKey = AnimationKey<ScalarKind>;
using ScalarAnimation = Animation<ScalarKind>;

// The remaining fields keep their defaults, which the tests count on being valid.
ScalarKey key(double time, double value) {
    ScalarKey k;
    k.time = time;
    k.value = value;
    return k;
}

// Gives success and failure as one string, so a case needs a single verdict. An error of another
// kind than Invalid makes std::get throw, which fails the test.
std::string message_of(const std::expected<ScalarAnimation, raster::AnimationError>& built) {
    if (built) return "built";
    return std::string(std::get<raster::AnimationError::Invalid>(built.error().value).message);
}

const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

// Each case: keys that differ from a valid key in one or two ways, and the verdict.
TEST(AnimationBuild, ValidationLimitsAndTheirOrder) {
    // Starts from a key that passes, so a verdict can only come from the change.
    const auto with = [](auto change) {
        ScalarKey k = key(0.5, 1);
        change(k);
        return std::vector<ScalarKey>{k};
    };
    struct Case {
        const char* name;
        std::vector<ScalarKey> keys;
        const char* verdict;
    };
    // The last three cases break two rules at once and so fix the order of the checks within a
    // key: time, value, ease, tangents.
    const std::vector<Case> cases = {
        {"no keys", {}, "an animation needs at least one key"},
        {"time 1e7", with([](ScalarKey& k) { k.time = 1e7; }), "built"},
        {"time -1e7", with([](ScalarKey& k) { k.time = -1e7; }), "built"},
        {"time past 1e7", with([](ScalarKey& k) { k.time = std::nextafter(1e7, 2e7); }),
         "a key time is out of range"},
        {"time below -1e7", with([](ScalarKey& k) { k.time = std::nextafter(-1e7, -2e7); }),
         "a key time is out of range"},
        {"time NaN", with([](ScalarKey& k) { k.time = nan; }), "a key time is out of range"},
        {"time infinite", with([](ScalarKey& k) { k.time = -inf; }), "a key time is out of range"},
        {"value 1e9", with([](ScalarKey& k) { k.value = -1e9; }), "built"},
        {"value past 1e9", with([](ScalarKey& k) { k.value = std::nextafter(1e9, 2e9); }),
         "a value is not a finite number in range"},
        {"value NaN", with([](ScalarKey& k) { k.value = nan; }),
         "a value is not a finite number in range"},
        {"speeds 1e12", with([](ScalarKey& k) { k.ease_in_speed = k.ease_out_speed = -1e12; }),
         "built"},
        {"in speed past 1e12",
         with([](ScalarKey& k) { k.ease_in_speed = std::nextafter(1e12, 2e12); }),
         "a key's ease is out of range"},
        {"out speed NaN", with([](ScalarKey& k) { k.ease_out_speed = nan; }),
         "a key's ease is out of range"},
        {"influences 0 and 1", with([](ScalarKey& k) {
             // Both ends of the range 0 to 1 are allowed.
             k.ease_in_influence = 0;
             k.ease_out_influence = 1;
         }),
         "built"},
        {"in influence below 0", with([](ScalarKey& k) { k.ease_in_influence = -1e-300; }),
         "a key's ease is out of range"},
        {"out influence past 1",
         with([](ScalarKey& k) { k.ease_out_influence = std::nextafter(1.0, 2.0); }),
         "a key's ease is out of range"},
        {"influence NaN", with([](ScalarKey& k) { k.ease_out_influence = nan; }),
         "a key's ease is out of range"},
        {"bad in tangent", with([](ScalarKey& k) { k.in_tangent = inf; }),
         "a value is not a finite number in range"},
        {"bad out tangent", with([](ScalarKey& k) { k.out_tangent = 2e9; }),
         "a value is not a finite number in range"},
        {"bad time and value", with([](ScalarKey& k) {
             // If values were checked first, the value's message would appear here.
             k.time = nan;
             k.value = nan;
         }),
         "a key time is out of range"},
        {"bad value and ease", with([](ScalarKey& k) {
             k.value = inf;
             k.ease_in_speed = inf;
         }),
         "a value is not a finite number in range"},
        {"bad ease and tangent", with([](ScalarKey& k) {
             // A bad tangent has the same message as a bad value, so the ease message here shows
             // that tangents are checked after the ease and not together with the value.
             k.ease_in_influence = 2;
             k.out_tangent = nan;
         }),
         "a key's ease is out of range"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(message_of(ScalarAnimation::from_keys(c.keys)), c.verdict) << c.name;

    // Keys are checked one after another, each in full. Were all times checked first, the NaN time
    // of key 5 would be reported instead of the ease of key 3.
    std::vector<ScalarKey> keys;
    for (int i = 0; i < 6; ++i) keys.push_back(key(i, i));
    keys[2].ease_in_influence = 5;  // key 3
    keys[4].time = nan;             // key 5
    EXPECT_EQ(message_of(ScalarAnimation::from_keys(keys)), "a key's ease is out of range");
}

TEST(AnimationBuild, KeyCountLimits) {
    std::vector<ScalarKey> keys;
    // Exactly at the limit, with distinct times so that no keys merge and all 100000 remain.
    for (int i = 0; i < 100000; ++i) keys.push_back(key(i, 0));
    const auto built = ScalarAnimation::from_keys(keys);
    ASSERT_TRUE(built.has_value());
    EXPECT_EQ(built->keys().size(), 100000u);
    // Every old key is now invalid as well, so the count message shows that the number of keys is
    // checked before their contents.
    for (auto& k : keys) k.time = nan;
    keys.push_back(key(0, 0));
    EXPECT_EQ(message_of(ScalarAnimation::from_keys(keys)), "an animation has too many keys");
}

// Values of many parts: the part limit per value and the number limit per animation.
TEST(AnimationBuild, PartAndNumberLimits) {
    using CurveKey = AnimationKey<CurvePointsKind>;
    const auto curve = [](std::size_t points) {
        CurveKey k;
        k.value.assign(points, {0.5, 0.5});
        return std::vector<CurveKey>{k};
    };
    // 12288 points are the most that one value may have.
    EXPECT_TRUE(Animation<CurvePointsKind>::from_keys(curve(12288)).has_value());
    const auto too_many = Animation<CurvePointsKind>::from_keys(curve(12289));
    ASSERT_FALSE(too_many.has_value());
    // text() puts "the animation is invalid: " before the message that message_of reads bare.
    EXPECT_EQ(too_many.error().text(), "the animation is invalid: a value has too many parts");

    using PathKey = AnimationKey<MaskPathKind>;
    const auto paths = [](int keys) {
        std::vector<PathKey> out(keys);
        for (int i = 0; i < keys; ++i) {
            // Distinct times keep the keys from being merged.
            out[i].time = i;
            out[i].value.vertices.resize(4096);  // 24576 numbers
        }
        return out;
    };
    // 162 keys hold 162 * 24576 = 3,981,312 numbers and 163 hold 4,005,888, so the limit lies
    // between. Each value alone stays within its part limit.
    EXPECT_TRUE(Animation<MaskPathKind>::from_keys(paths(162)).has_value());
    const auto over = Animation<MaskPathKind>::from_keys(paths(163));
    ASSERT_FALSE(over.has_value());
    EXPECT_EQ(over.error().text(), "the animation is invalid: an animation holds too many numbers");
}

TEST(AnimationBuild, SortingMergingAndTiedSpeeds) {
    const auto values = [](const ScalarAnimation& a) {
        std::vector<std::pair<double, double>> out;
        for (const auto& k : a.keys()) out.emplace_back(k.time, k.value);
        return out;
    };
    // The keys come out by time, and of the two at time 2 the one given later wins: 30 replaces
    // 10.
    const auto a = ScalarAnimation::from_keys({key(2, 10), key(1, 20), key(2, 30)});
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(values(*a), (std::vector<std::pair<double, double>>{{1, 20}, {2, 30}}));
    // The two zeros compare equal and merge into one key. In either input order the key at 0.0
    // survives with its value 2, so here the sign decides and not the place in the list.
    for (const auto& order :
         {std::vector{key(-0.0, 1), key(0.0, 2)}, std::vector{key(0.0, 2), key(-0.0, 1)}}) {
        const auto z = ScalarAnimation::from_keys(order);
        ASSERT_TRUE(z.has_value());
        ASSERT_EQ(z->keys().size(), 1u);
        EXPECT_EQ(z->keys()[0].value, 2);
        EXPECT_FALSE(std::signbit(z->keys()[0].time));
    }
    ScalarKey tied = key(0, 0);
    // Tied speeds take the incoming one: 3 replaces the 7 set as the outgoing speed.
    tied.tie_speeds = true;
    tied.ease_in_speed = 3;
    tied.ease_out_speed = 7;
    const auto t = ScalarAnimation::from_keys({tied});
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->keys()[0].ease_in_speed, 3);
    EXPECT_EQ(t->keys()[0].ease_out_speed, 3);
}

TEST(AnimationBuild, ValidateGivesConstantsForNoKeys) {
    // An empty list, which from_keys refuses, becomes a constant here: 1 for a scalar by default,
    // or the fallback passed in, as with the point (4, -2).
    const auto scalar = validate_animation(std::vector<ScalarKey>{});
    ASSERT_TRUE(scalar.has_value());
    EXPECT_EQ(sample_scalar(*scalar, 3), 1.0);
    const auto point = validate_animation(std::vector<AnimationKey<PointKind>>{}, 4, -2);
    ASSERT_TRUE(point.has_value());
    EXPECT_EQ(sample_point(*point, 0), (std::array<double, 2>{4, -2}));
    const auto bad = validate_animation(std::vector<ScalarKey>{key(nan, 0)});
    ASSERT_FALSE(bad.has_value());
    EXPECT_EQ(bad.error().text(), "the animation is invalid: a key time is out of range");
    // One key holds its value at other times too: the key at time 1 gives 7 at time -5.
    const auto single = validate_animation(std::vector<ScalarKey>{key(1, 7)});
    ASSERT_TRUE(single.has_value());
    EXPECT_EQ(sample_scalar(*single, -5), 7);
}

}  // namespace
}  // namespace compositor
