/*
 * Checks how a parameter gives its value at a time, with and without keys, and how keys are put in
 * place. Small cases worked out by hand cover the ends, each interpolation, the kinds of value
 * that cannot be blended, and keys at equal times. The last test then writes random parameters to
 * a file, has a Python script evaluate them, and compares its answers with value_at in the same
 * order.
 */
#include "document/param.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace document {
namespace {

using base::Time;

Keyframe key(Time t, Value v, Interpolation i = Interpolation::Linear) {
    Keyframe k;
    k.time = t;
    k.value = std::move(v);
    k.interpolation = i;
    return k;
}

// Runs from 10 at 1 s to 30 at 3 s, a slope of 10 per second. The key at the start of a segment
// decides its interpolation, so only the first key takes the argument. The base value 0 lies off
// the ramp and would show if it were returned by mistake.
Param ramp(Interpolation first) {
    Param p = Param::number(0);
    p.keys = {key(Time{1, 1}, 10.0, first), key(Time{3, 1}, 30.0)};
    return p;
}

TEST(ParamValueAt, ConstantOneKeyAndEnds) {
    Param p = Param::number(7);
    EXPECT_EQ(p.value_at(Time{-5, 1}), Value(7.0));
    // Once there is a key, the base value 7 no longer counts, even before the key's time.
    p.keys = {key(Time{2, 1}, 3.0)};
    EXPECT_EQ(p.value_at(Time{-5, 1}), Value(3.0));
    EXPECT_EQ(p.value_at(Time{9, 1}), Value(3.0));
}

TEST(ParamValueAt, LinearHoldAndBezier) {
    struct Case {
        Interpolation first;
        Time t;
        double expected;
    };
    // At 3/2 s a quarter of the segment has passed, so linear gives 10 + 20 * 0.25 = 15. Hold
    // keeps 10 up to 2999/1000 and jumps exactly at 3 s. Bezier with the default eases follows the
    // straight line: 5/4 s gives 10 + 20 * 0.125 = 12.5.
    const std::vector<Case> cases = {
        {Interpolation::Linear, {0, 1}, 10},   {Interpolation::Linear, {1, 1}, 10},
        {Interpolation::Linear, {2, 1}, 20},   {Interpolation::Linear, {3, 1}, 30},
        {Interpolation::Linear, {5, 1}, 30},   {Interpolation::Linear, {3, 2}, 15},
        {Interpolation::Hold, {2, 1}, 10},     {Interpolation::Hold, {2999, 1000}, 10},
        {Interpolation::Hold, {3, 1}, 30},     {Interpolation::Bezier, {2, 1}, 20},
        {Interpolation::Bezier, {5, 4}, 12.5},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(std::get<double>(ramp(c.first).value_at(c.t)), c.expected, 1e-7)
            << static_cast<int>(c.first) << " " << c.t.num << "/" << c.t.den;
}

TEST(ParamValueAt, EasesClampInfluenceButNotSpeed) {
    Param p = ramp(Interpolation::Bezier);
    // Influence is limited to 0 to 1 at evaluation, so -3 acts as 0 and 7 as 1, while the stored
    // ease may lie outside.
    p.keys[0].ease_out = Ease{-3, 1};
    p.keys[1].ease_in = Ease{7, 1};
    Param clamped = ramp(Interpolation::Bezier);
    clamped.keys[0].ease_out = Ease{0, 1};
    clamped.keys[1].ease_in = Ease{1, 1};
    EXPECT_EQ(p.value_at(Time{3, 2}), clamped.value_at(Time{3, 2}));
    p.keys[0].ease_out = Ease{0.5, 8};
    p.keys[1].ease_in = Ease{};
    EXPECT_GT(std::get<double>(p.value_at(Time{2, 1})), 30.0);  // overshoots the next key
}

TEST(ParamValueAt, KindsStepOrInterpolate) {
    Param mixed = Param::number(0);
    // A number and a bool have nothing between them, so the first key's value stays until the
    // second key's time, although the interpolation is linear.
    mixed.keys = {key(Time{0, 1}, 5.0), key(Time{2, 1}, true)};
    EXPECT_EQ(mixed.value_at(Time{1, 1}), Value(5.0));
    EXPECT_EQ(mixed.value_at(Time{2, 1}), Value(true));

    Param text = Param::number(0);
    text.keys = {key(Time{0, 1}, std::string("a")), key(Time{2, 1}, std::string("b"))};
    EXPECT_EQ(text.value_at(Time{1, 1}), Value(std::string("a")));

    Param colour = Param::number(0);
    colour.keys = {key(Time{0, 1}, Rgba{0, 0, 0, 1}), key(Time{3, 1}, Rgba{1, 0.5f, 0, 1})};
    // One second of three, narrowed to float before multiplying, because the comparison below is
    // exact for each channel.
    const float u = static_cast<float>(1.0 / 3.0);
    EXPECT_EQ(colour.value_at(Time{1, 1}), Value(Rgba{u * 1.0f, u * 0.5f, 0, 1}));

    Param point = Param::point(0, 0);
    // A quarter of the way, x is 4 / 4 = 1 and y is 10 - 8 / 4 = 8.
    point.keys = {key(Time{0, 1}, Point{0, 10}), key(Time{4, 1}, Point{4, 2})};
    EXPECT_EQ(point.value_at(Time{1, 1}), Value(Point{1, 8}));
}

TEST(ParamValueAt, EqualTimesInsideTheList) {
    Param p = Param::number(0);
    // Two keys share 2 s. Just before it the segment still heads for the first of them, 10 * 1.999
    // / 2 = 9.995; at 2 s itself the later one in the list wins.
    p.keys = {key(Time{0, 1}, 0.0), key(Time{2, 1}, 10.0), key(Time{2, 1}, 20.0),
              key(Time{4, 1}, 0.0)};
    EXPECT_NEAR(std::get<double>(p.value_at(Time{1999, 1000})), 9.995, 1e-9);
    EXPECT_EQ(p.value_at(Time{2, 1}), Value(20.0));
}

TEST(Param, NumberAt) {
    // number_at turns true into 1, and gives 0 for a point or a text.
    Param b{Value(true), {}};
    EXPECT_EQ(b.number_at(Time{}), 1.0);
    EXPECT_EQ(Param::point(1, 2).number_at(Time{}), 0.0);
    const Param text{Value(std::string("x")), {}};
    EXPECT_EQ(text.number_at(Time{}), 0.0);
    EXPECT_EQ(ramp(Interpolation::Linear).number_at(Time{2, 1}), 20.0);
}

TEST(Param, SetKeyReplacesOrInsertsInOrder) {
    Param p = Param::number(0);
    p.set_key(key(Time{2, 1}, 2.0));
    p.set_key(key(Time{1, 1}, 1.0));
    p.set_key(key(Time{3, 1}, 3.0));
    p.set_key(key(Time{5, 2}, 2.5));
    // 4/2 is the same time as the 2/1 key, so this replaces that key whole, interpolation and
    // eases included, and the count stays at four.
    Keyframe replacement = key(Time{4, 2}, 9.0, Interpolation::Hold);
    replacement.ease_in.speed = 3;
    p.set_key(replacement);
    ASSERT_EQ(p.keys.size(), 4u);
    EXPECT_EQ(p.keys[0].value, Value(1.0));
    EXPECT_EQ(p.keys[1], replacement);
    EXPECT_EQ(p.keys[2].value, Value(2.5));
    EXPECT_EQ(p.keys[3].value, Value(3.0));
}

// An independent evaluation with exact fractions in python3 agrees with value_at on random
// parameters of numeric keys with every interpolation and random eases.
TEST(ParamValueAt, AgreesWithAFractionReference) {
    std::mt19937_64 random(7);
    std::uniform_int_distribution<int> count(1, 6), step(1, 2000), den(1, 1000), interp(0, 2);
    // Influence reaches below 0 and above 1 so that the clamping is compared as well.
    std::uniform_real_distribution<double> value(-100, 100), influence(-0.2, 1.2), speed(-3, 3);
    std::vector<std::pair<Param, Time>> cases;
    std::ostringstream input;
    for (int c = 0; c < 400; ++c) {
        Param p = Param::number(value(random));
        Time t{0, 1};
        const int n = count(random);
        for (int i = 0; i < n; ++i) {
            // Each step is at least 1/1000 s, so the times rise strictly and the keys are in order
            // without set_key.
            t = t + Time{step(random), den(random)};
            Keyframe k = key(t, value(random), static_cast<Interpolation>(interp(random)));
            k.ease_in = Ease{influence(random), speed(random)};
            k.ease_out = Ease{influence(random), speed(random)};
            p.keys.push_back(k);
        }
        // Milliseconds from -0.1 s to 1.1 times the last key's time, which reaches both sides of
        // the keyed range.
        const Time at = Time::normalize(std::uniform_int_distribution<int64_t>(
                                            -100, static_cast<int64_t>(t.seconds() * 1100))(random),
                                        1000);
        cases.push_back({p, at});
        // Seventeen significant digits carry a double through text without change, so both sides
        // evaluate the same numbers.
        input.precision(17);
        input << at.num << " " << at.den << " " << std::get<double>(p.value) << " " << n;
        for (const auto& k : p.keys)
            input << " " << k.time.num << " " << k.time.den << " " << std::get<double>(k.value)
                  << " " << static_cast<int>(k.interpolation) << " " << k.ease_in.influence << " "
                  << k.ease_in.speed << " " << k.ease_out.influence << " " << k.ease_out.speed;
        input << "\n";
    }
    const std::string in_path = ::testing::TempDir() + "param_cases.txt";
    const std::string out_path = ::testing::TempDir() + "param_values.txt";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the command reads it.
    std::ofstream(in_path) << input.str();
    const std::string command =
        LUMORA_PYTHON " " LUMORA_TEST_DATA "/param_reference.py < " + in_path + " > " + out_path;
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream results(out_path);
    for (const auto& [p, at] : cases) {
        double expected = 0;
        ASSERT_TRUE(results >> expected);
        const double got = std::get<double>(p.value_at(at));
        // The bound grows with the result: 1e-6 near 0, and 1e-4 for an expected 99.
        EXPECT_NEAR(got, expected, 1e-6 * (1 + std::abs(expected))) << at.num << "/" << at.den;
    }
}

}  // namespace
}  // namespace document
