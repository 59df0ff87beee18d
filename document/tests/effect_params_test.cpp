/*
 * Checks how stored effect parameters are turned into usable numbers and curves, and that they
 * survive being saved as JSON text. The definitions come from the real effect catalogue, so the
 * expected numbers depend on the limits and defaults given there. Stored values are deliberately
 * out of range, of the wrong type, not finite or absent, and reading them must still give a usable
 * result. The last test takes each catalogue row through writing, parsing and reading with random
 * values and keys.
 */
#include "document/effect_params.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "base/json_parse.hpp"
#include "base/json_write.hpp"
#include "document/effect_catalog.hpp"
#include "document/param_json.hpp"

namespace document {
namespace {

using Curve = std::vector<std::array<double, 2>>;

// Both lookups are dereferenced unchecked, so the identifier and the parameter name must exist in
// the catalogue. The reference is to the catalogue's own definition, not to a copy.
const ParamDef& def_of(std::string_view id, std::string_view name) {
    return *EffectDef::by_id(id)->param(name);
}

// Appends the keys just as they are given, without set_key, so callers list them in time order.
// The parameter's plain value and each key's interpolation keep their defaults.
Param keyed(std::vector<std::pair<base::Time, Value>> keys) {
    Param p;
    for (auto& [t, v] : keys) {
        Keyframe k;
        k.time = t;
        k.value = v;
        p.keys.push_back(k);
    }
    return p;
}

TEST(EffectParams, NewEffectHoldsEveryDefaultInNameOrder) {
    // The catalogue defines these as height, width, angle, speed, while the map is walked by name,
    // giving angle, height, speed, width. The size is asserted first because the iterator below
    // moves on once per expected entry without checking for the end.
    const ParamMap wave = Effect::from_def(EffectDef::by_id("wave")->params);
    ASSERT_EQ(wave.size(), 4u);
    const std::pair<const char*, double> expected[]{
        {"angle", 0}, {"height", 20}, {"speed", 1}, {"width", 30}};
    auto it = wave.begin();
    for (const auto& [name, value] : expected) {
        EXPECT_EQ(it->first, name);
        EXPECT_EQ(it->second, Param::number(value));
        ++it;
    }
    EXPECT_TRUE(Effect::from_def(EffectDef::by_id("mirror")->params).empty());
}

TEST(EffectParams, NumbersAreReadClampedToTheirDefinition) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* id;
        const char* name;
        std::optional<Param> stored;
        double expected;
    };
    // A parameter that is absent gives the default, 10 for this strength, but one that holds text,
    // a point or a colour reads 0. Infinity counts as not finite and gives the default, so the
    // contrast reads 0 and not its limit of 100. The last case shows that clamping follows
    // interpolation: 0 and 400 give 200 halfway, clamped to 100, whereas clamping the keys first
    // would give 50.
    const Case cases[]{
        {"blur.gaussian", "strength", Param::number(250), 100},
        {"blur.gaussian", "strength", Param::number(-3), 0},
        {"blur.gaussian", "strength", Param{Value(true), {}}, 1},
        {"blur.gaussian", "strength", Param{Value(false), {}}, 0},
        {"blur.gaussian", "strength", Param{Value(std::string("7")), {}}, 0},
        {"blur.gaussian", "strength", Param::point(40, 40), 0},
        {"blur.gaussian", "strength", Param{Value(Rgba{1, 1, 1, 1}), {}}, 0},
        {"blur.gaussian", "strength", std::nullopt, 10},
        {"brightness", "contrast", Param::number(nan), 0},
        {"brightness", "contrast", Param::number(inf), 0},
        {"brightness", "contrast", Param::number(-inf), 0},
        {"twirl", "angle", Param::number(1000), 720},
        {"twirl", "angle", Param::number(-1000), -720},
        {"sharpen", "amount", std::nullopt, 60},
        // The default of a non-finite value is not clamped; this one is inside anyway.
        {"green_screen", "hue", Param::number(nan), 120},
        // Keys give the value at the time: halfway between 0 and 100 at 1 s.
        {"blur.gaussian", "strength",
         keyed({{base::Time{0, 1}, Value(0.0)}, {base::Time{2, 1}, Value(100.0)}}), 50},
        {"blur.gaussian", "strength",
         keyed({{base::Time{0, 1}, Value(0.0)}, {base::Time{2, 1}, Value(400.0)}}), 100},
    };
    for (const Case& c : cases) {
        ParamMap params;
        // Without a stored parameter the map stays empty, which is how the default is reached.
        if (c.stored) params.emplace(c.name, *c.stored);
        const double got = Effect::param_number_at(params, def_of(c.id, c.name), base::Time{1, 1});
        EXPECT_EQ(got, c.expected) << c.id << " " << c.name << " " << c.expected;
    }
}

TEST(EffectParams, ByNameAndAnyNonzero) {
    const auto defs = EffectDef::by_id("color.basic")->params;
    // Of this row's defaults only saturation differs from zero, at 100, so the names asked for
    // below decide the outcome.
    ParamMap params = Effect::from_def(defs);
    const base::Time t{0, 1};
    EXPECT_EQ(param_number_by_name(defs, params, "saturation", t), 100);
    EXPECT_EQ(param_number_by_name(defs, params, "nothing", t), 0);
    EXPECT_FALSE(any_param_nonzero(defs, params, {"highlights", "faded"}, t));
    EXPECT_FALSE(any_param_nonzero(defs, params, {}, t));
    // Names the row does not define are passed over, whatever they hold.
    params["lift"] = Param::number(5);
    EXPECT_FALSE(any_param_nonzero(defs, params, {"lift", "faded"}, t));
    // The comparison is with zero, not with the default: saturation is untouched at 100 and still
    // counts.
    EXPECT_TRUE(any_param_nonzero(defs, params, {"saturation"}, t));
    params["faded"] = Param::number(5);
    EXPECT_TRUE(any_param_nonzero(defs, params, {"highlights", "faded"}, t));
    // Clamped first: a negative faded reads 0.
    params["faded"] = Param::number(-5);
    EXPECT_FALSE(any_param_nonzero(defs, params, {"faded"}, t));
}

// Builds n points as text with no semicolon after the last. to_string writes six decimals, so n =
// 2 gives "0.000000,0.000000;0.010000,0.020000". Up to n = 40 both numbers stay below 1, so
// clamping does not alter them.
std::string pairs(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) {
        if (i) text += ";";
        text += std::to_string(i / 100.0) + "," + std::to_string(i / 50.0);
    }
    return text;
}

TEST(EffectParams, CurveTextsGiveSortedPointsOrTheIdentity) {
    const Curve identity{{0, 0}, {1, 1}};
    struct Case {
        std::optional<Value> stored;
        Curve expected;
    };
    // Only the first 32 pieces are read; the 32nd is cut at its semicolon like the others.
    Curve first32;
    for (int i = 0; i < 32; ++i) first32.push_back({i / 100.0, i / 50.0});
    // Pieces that are not two finite numbers are skipped, the rest are clamped to 0 to 1 and
    // sorted, and fewer than two points give the identity. Thus "-1,2;2,-1" becomes (0,1) and
    // (1,0). Of points with the same or nearly the same x the first stays, so 0.5,0.9 gives way to
    // 0.5,0.2. The nan and inf pieces must go before that step, or they would take the place of
    // 0,0.
    const Case cases[]{
        {Value(std::string("0,0; 0.5,0.6 ;1,1")), {{0, 0}, {0.5, 0.6}, {1, 1}}},
        {Value(std::string("0,0;\u00a00.5 , 0.6\u2003;1,1")), {{0, 0}, {0.5, 0.6}, {1, 1}}},
        {Value(std::string("1,1;0,0")), {{0, 0}, {1, 1}}},
        {Value(std::string("0.2,0.3")), identity},
        {Value(std::string("0,0;0.0000005,1;1,1")), {{0, 0}, {1, 1}}},
        {Value(std::string("-1,2;2,-1")), {{0, 1}, {1, 0}}},
        {Value(std::string("a,b;0,0")), identity},
        {Value(std::string("+0.25,1e-1;1,1;junk;;0.5")), {{0.25, 0.1}, {1, 1}}},
        {Value(std::string("0,nan;0,inf;0,0;1,1")), {{0, 0}, {1, 1}}},
        {Value(std::string("0.5,0.2;0.5,0.9;1,1")), {{0.5, 0.2}, {1, 1}}},
        {Value(std::string("")), identity},
        {Value(pairs(40)), first32},
        {Value(pairs(32)), first32},
        {Value(3.0), identity},
        {std::nullopt, identity},
    };
    for (const Case& c : cases) {
        ParamMap params;
        if (c.stored) params.emplace("master", Param{*c.stored, {}});
        EXPECT_EQ(Effect::param_values_at(params, "master"), c.expected)
            << (c.stored ? base::write_json(write_value(*c.stored)) : "absent");
    }
}

// Every row's new parameters, and random values and keys within their ranges, read back equal
// from the document's JSON text.
TEST(EffectParams, EveryRowsParametersRoundTripThroughTheDocumentText) {
    // The fixed seed makes a failure repeatable with the same standard library. Another library
    // may draw other values, since the standard fixes the engine's sequence but not that of the
    // distributions.
    std::mt19937_64 random(2204);
    std::vector<const EffectDef*> rows;
    for (const EffectDef& row : EffectDef::listed()) rows.push_back(&row);
    for (const EffectDef& row : EffectDef::colour_rows()) rows.push_back(&row);
    const auto round_trip = [](const ParamMap& params) {
        const std::string text = base::write_json(write_param_map(params));
        const auto parsed = base::parse_json_value(text);
        EXPECT_TRUE(parsed.has_value()) << text;
        const auto read = read_param_map(*parsed);
        EXPECT_TRUE(read.has_value()) << text;
        // Compares whole maps exactly, so each random double has to come back from the text bit
        // for bit in value, without a tolerance.
        EXPECT_EQ(*read, params) << text;
    };
    for (const EffectDef* row : rows) {
        SCOPED_TRACE(row->id);
        round_trip(Effect::from_def(row->params));
        for (int trial = 0; trial < 20; ++trial) {
            // Starts again from the defaults, so keys from the trial before do not pile up.
            ParamMap params = Effect::from_def(row->params);
            for (const ParamDef& def : row->params) {
                std::uniform_real_distribution<double> in_range(def.min, def.max);
                Param& p = params[std::string(def.name)];
                p.value = in_range(random);
                // Gives 0 to 3 keys, so parameters with a plain value alone are covered as well as
                // animated ones.
                const int keys = static_cast<int>(random() % 4);
                for (int k = 0; k < keys; ++k) {
                    Keyframe key;
                    // Times run from -5000 to 94999 thousandths of a second, so negative ones are
                    // included. The cast comes before the subtraction because the random number is
                    // unsigned and anything below 5000 would wrap round.
                    key.time = base::Time{static_cast<int64_t>(random() % 100000) - 5000, 1000};
                    key.value = in_range(random);
                    key.interpolation = static_cast<Interpolation>(random() % 3);
                    key.ease_in = {std::uniform_real_distribution<double>(0, 1)(random),
                                   std::uniform_real_distribution<double>(-10, 10)(random)};
                    key.ease_out = {std::uniform_real_distribution<double>(0, 1)(random),
                                    std::uniform_real_distribution<double>(-10, 10)(random)};
                    // Random times come in no order and may coincide, so the keys go through
                    // set_key and not straight into the list as in keyed.
                    p.set_key(key);
                }
            }
            round_trip(params);
        }
    }
}

}  // namespace
}  // namespace document
