// Random scalar, point and spatial animations sampled here and by a high-precision reference
// written in Python with mpmath.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"
#include "compositor/animation.hpp"

namespace compositor {
namespace {

// All three kinds store their keys as points; a scalar case uses only the first coordinate and
// leaves the second at 0. Spatial cases differ from plain point cases by a setting, not by key
// type.
struct Case {
    int kind;  // 0 scalar, 1 point, 2 spatial point
    std::vector<AnimationKey<PointKind>> keys;
    AnimationSettings settings;
    std::vector<double> times;
};

// Keys of different kinds are unrelated types, so the fields are copied one by one. A new key
// field has to be added here too, or the cases would run with its default.
template <class Kind>
std::vector<AnimationKey<Kind>> converted(const std::vector<AnimationKey<PointKind>>& keys) {
    std::vector<AnimationKey<Kind>> out;
    for (const auto& k : keys) {
        AnimationKey<Kind> c;
        c.time = k.time;
        if constexpr (std::is_same_v<Kind, ScalarKind>)
            c.value = k.value[0];
        else
            c.value = k.value;
        c.ease_in_speed = k.ease_in_speed;
        c.ease_in_influence = k.ease_in_influence;
        c.ease_out_speed = k.ease_out_speed;
        c.ease_out_influence = k.ease_out_influence;
        c.auto_ease = k.auto_ease;
        c.tie_speeds = k.tie_speeds;
        c.roving = k.roving;
        c.eased_in = k.eased_in;
        c.interpolation = k.interpolation;
        out.push_back(c);
    }
    return out;
}

// Each draw advances the shared generator, so adding, dropping or reordering one changes what
// follows it in the shard. Gaps of at least 0.5 keep the key times strictly increasing.
Case random_case(std::mt19937_64& random) {
    std::uniform_real_distribution<double> unit(0, 1);
    const auto between = [&](double lo, double hi) { return lo + (hi - lo) * unit(random); };
    Case c;
    c.kind = static_cast<int>(random() % 3);
    const int n = 1 + static_cast<int>(random() % 6);
    double time = between(-5, 0);
    for (int i = 0; i < n; ++i) {
        AnimationKey<PointKind> k;
        k.time = time;
        time += between(0.5, 3);
        k.value = {between(-10, 10), c.kind == 0 ? 0 : between(-10, 10)};
        k.ease_in_speed = between(-20, 20);
        k.ease_out_speed = between(-20, 20);
        // One draw in eight gives exactly 0 and one in eight exactly 1, the two ends that a
        // uniform draw would almost never hit.
        const auto influence = [&] {
            const auto r = random() % 8;
            return r == 0 ? 0.0 : r == 1 ? 1.0 : unit(random);
        };
        k.ease_in_influence = influence();
        k.ease_out_influence = influence();
        k.auto_ease = random() % 5 == 0;
        k.roving = random() % 5 == 0;
        k.tie_speeds = random() % 6 == 0;
        k.eased_in = random() % 2 == 0;
        k.interpolation = static_cast<KeyInterpolation>(random() % 3);
        c.keys.push_back(k);
    }
    const auto repeat = [&] {
        Repeat r;
        r.key_count = static_cast<std::uint32_t>(random() % 4);
        // Four of the five draws name a mode and the fifth leaves it unset. key_count runs from 0
        // to 3 and can exceed the number of keys in the case.
        if (const auto mode = random() % 5; mode < 4) r.mode = static_cast<RepeatMode>(mode);
        return r;
    };
    c.settings.before = repeat();
    c.settings.after = repeat();
    c.settings.spatial = c.kind == 2;
    if (random() % 3 == 0) {
        Noise noise;
        noise.frequency = between(0.1, 5);
        noise.amplitude = between(0, 10);
        noise.persistence = between(0.3, 0.8);
        noise.octaves = static_cast<std::uint32_t>(random() % 5);
        noise.seed = static_cast<std::uint32_t>(random());
        c.settings.noise = noise;
    }
    const double first = c.keys.front().time, last = c.keys.back().time;
    for (int i = 0; i < 100; ++i) {
        // About one time in fifty is NaN and one falls exactly on a key's time as drawn, before
        // the animation is built. The others reach up to 6 seconds past either end, so that the
        // repeats are exercised too.
        const auto r = random() % 50;
        if (r == 0)
            c.times.push_back(std::numeric_limits<double>::quiet_NaN());
        else if (r == 1)
            c.times.push_back(c.keys[random() % c.keys.size()].time);
        else
            c.times.push_back(between(first - 6, last + 6));
    }
    return c;
}

// Seventeen significant digits bring any finite double back unchanged, so the reference starts
// from the same inputs.
std::string exact(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// One line of the reference's input for the built animation.
template <class Kind>
std::string describe(const Case& c, const Animation<Kind>& a) {
    // Keys and settings are read from the built animation, not from the case, so the reference
    // sees what from_keys stored. Counts come before the keys and the times because their number
    // varies. An unset repeat mode is written as 255, and a 1 or 0 tells whether five noise
    // numbers follow.
    std::ostringstream line;
    line << c.kind << " " << a.keys().size();
    for (const auto& k : a.keys()) {
        line << " " << exact(k.time);
        Kind::for_each_part(k.value, [&](double x) { line << " " << exact(x); });
        line << " " << exact(k.ease_in_speed) << " " << exact(k.ease_in_influence) << " "
             << exact(k.ease_out_speed) << " " << exact(k.ease_out_influence) << " " << k.auto_ease
             << " " << k.roving << " " << k.eased_in << " " << static_cast<int>(k.interpolation);
    }
    for (const Repeat* r : {&a.settings().before, &a.settings().after})
        line << " " << r->key_count << " " << (r->mode ? static_cast<int>(*r->mode) : 255);
    if (const auto& noise = a.settings().noise) {
        line << " 1 " << exact(noise->frequency) << " " << exact(noise->amplitude) << " "
             << exact(noise->persistence) << " " << noise->octaves << " " << noise->seed;
    } else {
        line << " 0";
    }
    line << " " << c.times.size();
    for (double t : c.times) line << " " << exact(t);
    return line.str();
}

// The parameter is the shard, 0 to 7. It only shifts the seed, so each shard draws its own cases
// and draws them again on the next run with the same standard library.
class CurveReference : public ::testing::TestWithParam<int> {};

// 10000 animations at 100 times each, in eight shards that ctest runs side by side. A sample
// agrees when it lies within 1e-9 of the reference relative to the animation's size (the
// largest key value, noise amplitude or 1), magnified where a "continue" repeat extrapolates,
// plus what the curve solver's own time tolerance allows at the curve's slope.
TEST_P(CurveReference, AgreesWithAHighPrecisionReference) {
    constexpr int animations = 1250;
    std::mt19937_64 random(2208 + GetParam());
    std::vector<Case> cases;
    std::vector<std::vector<std::vector<double>>> samples;  // per case, per time
    std::vector<double> scales;
    std::string input;
    for (int i = 0; i < animations; ++i) {
        Case c = random_case(random);
        std::vector<std::vector<double>> got;
        double scale = 1;
        for (const auto& k : c.keys)
            scale = std::max({scale, std::abs(k.value[0]), std::abs(k.value[1])});
        if (c.settings.noise) scale = std::max(scale, c.settings.noise->amplitude);
        // The kind is a compile-time choice, so a tag value passed in selects it. Each case adds
        // one line of input here and one entry to samples, scales and cases below, and their
        // indexes must stay aligned.
        const auto run = [&](auto kind) {
            using Kind = decltype(kind);
            const auto built = Animation<Kind>::from_keys(converted<Kind>(c.keys), c.settings);
            ASSERT_TRUE(built.has_value());
            input += describe(c, *built) + "\n";
            for (double t : c.times) {
                const NumberList n = built->sample(t);
                got.emplace_back(n.span().begin(), n.span().end());
            }
        };
        if (c.kind == 0)
            run(ScalarKind{});
        else
            run(PointKind{});
        samples.push_back(std::move(got));
        scales.push_back(scale);
        cases.push_back(std::move(c));
    }
    base::test::ScratchDir dir;
    base::test::write_file(dir / "curves.txt", input);
    // One run of Python answers the whole shard: 1250 cases at 100 times make 125000 lines, read
    // back in the order of cases and then times.
    const auto reference = base::test::run_command(std::string(LUMORA_PYTHON) +
                                                   " " LUMORA_TEST_DATA "/curve_reference.py < " +
                                                   (dir / "curves.txt").string());
    ASSERT_EQ(reference.status, 0);
    std::istringstream lines(reference.output);
    int failures = 0;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        for (std::size_t j = 0; j < cases[i].times.size(); ++j) {
            std::string line;
            ASSERT_TRUE(std::getline(lines, line)) << "the reference stopped early";
            std::istringstream words(line);
            std::vector<double> expected;
            for (double v; words >> v;) expected.push_back(v);
            ASSERT_GE(expected.size(), 3u);
            // A line holds the expected numbers, then the gain, then the solver error, so the last
            // two are popped from the back before the sizes are compared. A scalar sample
            // therefore has three words and a point four.
            const double solver_error = expected.back();
            expected.pop_back();
            const double gain = expected.back();
            expected.pop_back();
            const auto& got = samples[i][j];
            ASSERT_EQ(got.size(), expected.size());
            for (std::size_t p = 0; p < got.size(); ++p) {
                // With scale 10, an expected 4, gain 1 and no solver error the allowance is 1e-8;
                // an expected 250 raises it to 2.5e-7.
                const double tolerance =
                    1e-9 * std::max(scales[i], std::abs(expected[p])) * gain + solver_error;
                // The comparison is negated so that a NaN sample counts as a failure. Misses are
                // counted to the end, but only the first ten are printed.
                if (!(std::abs(got[p] - expected[p]) <= tolerance) && ++failures <= 10)
                    ADD_FAILURE() << "animation " << i << " at " << exact(cases[i].times[j]) << ": "
                                  << exact(got[p]) << " against " << exact(expected[p]) << "\n"
                                  << describe(cases[i], *Animation<PointKind>::from_keys(
                                                            cases[i].keys, cases[i].settings));
            }
        }
    }
    EXPECT_EQ(failures, 0);
}

INSTANTIATE_TEST_SUITE_P(Shards, CurveReference, ::testing::Range(0, 8));

}  // namespace
}  // namespace compositor
