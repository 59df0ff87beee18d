// Every animated effect variant fed samples that are not finite or far out of range: every
// field of the evaluated effect comes out finite and within its range. The fields are read
// back from the effect's frame text, so that no field can be missed.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "base/json_parse.hpp"
#include "compositor/animated_effect.hpp"
#include "compositor/frame_text.hpp"
#include "frame_fixtures.hpp"

namespace compositor {
namespace {

const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

// An animation whose noise is far beyond any range (infinite when the amplitude is).
ScalarValue noisy(double amplitude) {
    // One key gives a constant 1e9 and the noise comes on top, so even the unmodified value is far
    // outside the ranges of the effects.
    AnimationKey<ScalarKind> key;
    key.value = 1e9;
    AnimationSettings settings;
    settings.noise = Noise{3.7, amplitude, 0.5, 2, 11};
    return std::make_shared<const Animation<ScalarKind>>(
        *Animation<ScalarKind>::from_keys({key}, settings));
}

// Stands for any field of an animated record: a hostile value of the field's type, chosen by
// the round.
struct Hostile {
    int round;

    double number() const {
        // 1e300 is finite as a double but too large for single precision, and -5e-324 is the
        // negative double closest to zero, so a test for NaN and infinity on the double alone
        // would not catch every case.
        const double values[] = {nan, inf, -inf, 1e30, -1e30, 1e300, -5e-324};
        return values[round % 7];
    }
    ScalarValue scalar() const {
        // The form of the value follows round % 3 and the number round % 7, so 21 rounds pair each
        // form with each number once. Noise rounds use an infinite amplitude when odd and 1e30
        // when even: round 1 gives infinity, round 4 gives 1e30.
        switch (round % 3) {
            case 0:
                return number();
            case 1:
                return noisy(round % 2 ? inf : 1e30);
            default:
                return ScalarValue::from_parts({number(), 2.0});
        }
    }

    // Aggregate initialisation asks for a conversion to each field's type, and this one template
    // answers them all. A type without a branch of its own falls through to the last one and gets
    // an empty value, so a new field type needs a branch before it is tested with hostile input.
    template <class U>
    operator U() const {
        if constexpr (std::is_same_v<U, ScalarValue>) {
            return scalar();
        } else if constexpr (std::is_same_v<U, PointValue>) {
            // Rounds 2, 5, 8 and so on build the point from separate scalars, which in those
            // rounds are made from parts themselves. The other rounds use one plain value.
            if (round % 3 == 2) return PointValue::from_parts({scalar(), scalar()});
            return PointKind::Value{number(), -number()};
        } else if constexpr (std::is_same_v<U, ColourValue>) {
            if (round % 3 == 2) return ColourValue::from_parts({scalar(), scalar(), scalar()});
            return ColourKind::Value{number(), -number(), number(), number()};
        } else if constexpr (std::is_same_v<U, CurvePointsValue> ||
                             std::is_same_v<U, std::optional<CurvePointsValue>>) {
            CurvePointsKind::Value points;
            // The factor i - 35 runs from -35 to 34, which gives x both signs; at i = 35 an
            // infinite number times 0 yields NaN and a finite one yields 0. The y values cycle
            // through 0, 1e9 and 2e9, and the extra point below has an ordinary x with y under the
            // range.
            for (int i = 0; i < 70; ++i) points.push_back({number() * (i - 35), 1e9 * (i % 3)});
            points.push_back({0.5, -1});
            return CurvePointsValue(points);
        } else if constexpr (std::is_same_v<U, std::vector<PuppetPin>>) {
            std::vector<PuppetPin> pins;
            // Twenty pins are more than the fifteen that evaluation keeps, and the second point of
            // each sits exactly on the limits of the point range.
            for (int i = 0; i < 20; ++i)
                pins.push_back({PointKind::Value{number(), number()}, {-1e6, 1e6}});
            return pins;
        } else if constexpr (std::is_same_v<U, std::array<PointValue, 4>>) {
            const PointValue p = *this;
            return {p, p, p, p};
        } else if constexpr (std::is_same_v<U, std::array<ColourValue, 4>>) {
            const ColourValue c = *this;
            return {c, c, c, c};
        } else if constexpr (std::is_same_v<U, double>) {
            return number();
        } else if constexpr (std::is_same_v<U, std::uint32_t>) {
            return 0xFFFFFFFFu;
        } else if constexpr (std::is_same_v<U, bool>) {
            return true;
        } else {
            return U{};  // the lookup table and its id
        }
    }
};

// The number of fields of aggregate T: the most Hostile initialisers it takes.
template <class T, class... Given>
constexpr std::size_t field_count() {
    // Hostile converts to whatever a field needs, so the braces stop compiling once there are more
    // initialisers than fields. For a record of three fields, one, two and three are accepted,
    // four is not, and the recursion returns 3. A field added to a record is thus counted and
    // filled without a change here.
    if constexpr (requires { T{Given{}..., Hostile{}}; })
        return field_count<T, Given..., Hostile>();
    else
        return sizeof...(Given);
}

template <class T, std::size_t... I>
T hostile_record(int round, std::index_sequence<I...>) {
    // The index only repeats the pack and is discarded by the cast to void; three indexes expand
    // to three copies of Hostile{round}, one for each field.
    return T{((void)I, Hostile{round})...};
}

template <std::size_t... I>
std::vector<AnimatedEffectParams> every_variant(int round, std::index_sequence<I...>) {
    // The comma fold runs left to right, so out[v] holds alternative v of the variant and a
    // failure can name the variant by its index.
    std::vector<AnimatedEffectParams> out;
    (out.push_back(hostile_record<std::variant_alternative_t<I, AnimatedEffectParams>>(
         round, std::make_index_sequence<
                    field_count<std::variant_alternative_t<I, AnimatedEffectParams>>()>{})),
     ...);
    return out;
}

// Both limits are included. may_be_null marks fields that may be written as null, such as
// glow.color; for the others null is a failure.
struct Range {
    double low, high;
    bool may_be_null = false;
};

// The ranges of the evaluated fields, by "kind.field" ("kind/look.field" for paint and wipe);
// switches are listed with any range.
const std::map<std::string, Range>& ranges() {
    // angle includes 360 as well as 0 because some of its fields are clamped, not wrapped: a
    // particle spread of 400 comes out as 360.
    const Range unit{0, 1}, angle{0, 360}, point{-1e6, 1e6}, rotation{-36000, 36000};
    const Range seed{0, 4294967295.0}, time{-1e9, 1e9};
    // Being static, the table is built on the first call only. Iterators from separate calls then
    // belong to the same map, which comparing the result of find() with end() requires.
    static const std::map<std::string, Range> table = {
        {"blur.radius", {0, 1000}},
        {"directional-blur.angle", angle},
        {"directional-blur.length", {0, 1000}},
        {"color-correct.exposure", {-10, 10}},
        {"color-correct.temperature", {-100, 100}},
        {"color-correct.tint", {-100, 100}},
        {"color-correct.brightness", {-100, 100}},
        {"color-correct.contrast", {-100, 100}},
        {"color-correct.saturation", {-100, 100}},
        {"color-correct.hue", angle},
        {"color-correct.gamma", {0.1, 10}},
        {"levels.input_black", unit},
        {"levels.input_white", unit},
        {"levels.gamma", {0.1, 10}},
        {"levels.output_black", unit},
        {"levels.output_white", unit},
        {"curves.master", unit},
        {"curves.red", {0, 1, true}},
        {"curves.green", {0, 1, true}},
        {"curves.blue", {0, 1, true}},
        {"drop-shadow.color", unit},
        {"drop-shadow.opacity", unit},
        {"drop-shadow.direction", angle},
        {"drop-shadow.distance", {0, 1000}},
        {"drop-shadow.softness", {0, 1000}},
        {"glow.threshold", unit},
        {"glow.radius", {0, 1000}},
        {"glow.intensity", {0, 5}},
        {"glow.color", {0, 1, true}},
        {"sharpen.amount", {0, 5}},
        {"sharpen.radius", {0, 100}},
        {"chroma-key.key", unit},
        {"chroma-key.tolerance", unit},
        {"chroma-key.softness", unit},
        {"chroma-key.spill", unit},
        {"lut.id", {0, 255}},
        {"lut.amount", unit},
        {"lut.perceptual", unit},
        {"fill.color", unit},
        {"fill.opacity", unit},
        {"mosaic.size", {1, 1000}},
        {"posterize.levels", {2, 255}},
        {"find-edges.amount", {0, 20}},
        {"noise.amount", unit},
        {"noise.seed", seed},
        {"noise.color", unit},
        {"black-white.amount", unit},
        {"sepia.amount", unit},
        {"invert.amount", unit},
        {"colorize.hue", angle},
        {"colorize.amount", unit},
        {"luma-key.threshold", unit},
        {"luma-key.softness", unit},
        {"luma-key.invert", unit},
        {"twirl.angle", rotation},
        {"twirl.radius", {0, 4000}},
        {"twirl.center", point},
        {"bulge.amount", {-1, 1}},
        {"bulge.radius", {0, 4000}},
        {"bulge.center", point},
        {"mirror.center", point},
        {"mirror.angle", angle},
        {"vignette.amount", unit},
        {"vignette.size", {0.05, 4}},
        {"letterbox.height", {0, 0.5}},
        {"blur-area.center", point},
        {"blur-area.size", {0, 100000}},
        {"blur-area.block", {1, 1000}},
        {"tone.highlights", {-1, 1}},
        {"tone.shadows", {-1, 1}},
        {"tone.whites", {-1, 1}},
        {"tone.blacks", {-1, 1}},
        {"tone.vibrance", {-1, 1}},
        {"tone.faded", unit},
        {"radial-blur.amount", unit},
        {"radial-blur.center", point},
        {"radial-blur.zoom", unit},
        {"box-blur.radius", {0, 1000}},
        {"tone-map.colors", unit},
        {"tone-map.amount", unit},
        {"photo-filter.color", unit},
        {"photo-filter.density", unit},
        {"motion-tile.width", {1, 5}},
        {"motion-tile.height", {1, 5}},
        {"motion-tile.mirror", unit},
        {"outline.color", unit},
        {"outline.width", {0, 200}},
        {"wave-warp.height", {-1000, 1000}},
        {"wave-warp.width", {1, 10000}},
        {"wave-warp.direction", angle},
        {"wave-warp.phase", unit},
        {"turbulence.amount", {0, 1000}},
        {"turbulence.size", {1, 10000}},
        {"turbulence.evolution", {-100000, 100000}},
        {"turbulence.seed", seed},
        {"offset.shift", point},
        {"corner-pin.corners", point},
        {"puppet.pins", point},
        {"reposition.anchor", point},
        {"reposition.position", point},
        {"reposition.scale", {0, 100}},
        {"reposition.rotation", rotation},
        {"reposition.opacity", unit},
        {"paint/ramp.start", point},
        {"paint/ramp.end", point},
        {"paint/ramp.from", unit},
        {"paint/ramp.to", unit},
        {"paint/ramp.radial", unit},
        {"paint/four-corners.colors", unit},
        {"paint/noise.size", {1, 10000}},
        {"paint/noise.contrast", {0, 4}},
        {"paint/noise.brightness", {-1, 1}},
        {"paint/noise.octaves", {1, 10}},
        {"paint/noise.evolution", {-100000, 100000}},
        {"paint/noise.seed", seed},
        {"paint/checkers.size", {1, 10000}},
        {"paint/checkers.a", unit},
        {"paint/checkers.b", unit},
        {"particles.rate", {0, 1000}},
        {"particles.life", {0.01, 30}},
        {"particles.producer", point},
        {"particles.velocity", {0, 10000}},
        {"particles.spread", angle},
        {"particles.direction", angle},
        {"particles.gravity", {-10000, 10000}},
        {"particles.size", {0.5, 500}},
        {"particles.color", unit},
        {"particles.end_color", unit},
        {"particles.seed", seed},
        {"particles.time", time},
        {"timecode.size", {4, 1000}},
        {"timecode.position", point},
        {"timecode.color", unit},
        {"timecode.fps", {1, 240}},
        {"timecode.time", time},
        {"lens-flare.center", point},
        {"lens-flare.brightness", {0, 3}},
        {"lens-flare.color", unit},
        {"choker.amount", {-100, 100}},
        {"bevel.thickness", {0, 200}},
        {"bevel.angle", angle},
        {"bevel.intensity", unit},
        {"median.radius", {0, 10}},
        {"denoise.amount", unit},
        {"wipe/linear.completion", unit},
        {"wipe/linear.angle", angle},
        {"wipe/linear.feather", {0, 1000}},
        {"wipe/radial.completion", unit},
        {"wipe/radial.start", angle},
        {"wipe/radial.center", point},
        {"wipe/blocks.completion", unit},
        {"wipe/blocks.block", {1, 1000}},
        {"wipe/blocks.seed", seed},
    };
    return table;
}

// Every number inside `value`, within the range as single precision gives it.
void check_numbers(const base::JsonValue& value, const Range& range, const std::string& where) {
    // Colours, points and curves come as arrays, some of them nested; the field's one range
    // applies to the numbers at every depth.
    if (const auto* items = value.as_array()) {
        for (const auto& item : *items) check_numbers(item, range, where);
        return;
    }
    if (value.as_bool()) return;
    const auto number = value.as_double();
    // JSON has no number for NaN or infinity, so a field that is not finite shows up as text that
    // does not parse or as a value that is not a number, and either one fails the test.
    ASSERT_TRUE(number.has_value()) << where << " holds a value that is not a number";
    // Single precision would round the seed limit 4294967295 up to 4294967296 and let a value one
    // too large pass. Only the seeds have a limit above 1e9; the time range ends at 1e9 itself and
    // takes the path below.
    if (range.high > 1e9) {  // integers: exact
        EXPECT_GE(*number, range.low) << where;
        EXPECT_LE(*number, range.high) << where;
        return;
    }
    // A limit such as 0.01 has no exact binary form: in single precision it is about 0.0099999998,
    // which is below the double 0.01. Comparing as doubles would reject a value that sits right on
    // its limit.
    const float f = static_cast<float>(*number);
    EXPECT_GE(f, static_cast<float>(range.low)) << where << " = " << *number;
    EXPECT_LE(f, static_cast<float>(range.high)) << where << " = " << *number;
}

TEST(EffectRanges, HostileSamplesComeOutFiniteAndInRange) {
    constexpr std::size_t variants = std::variant_size_v<AnimatedEffectParams>;
    // Adding or removing a variant stops the build here, so the table of ranges gets looked at
    // along with the count.
    static_assert(variants == 57);
    std::set<std::string> seen;
    for (int round = 0; round < 21; ++round) {
        const auto all = every_variant(round, std::make_index_sequence<variants>{});
        for (std::size_t v = 0; v < all.size(); ++v) {
            for (double t : {0.0, 1.5, -3.0}) {
                test::CaptureSink text;
                write_layer_effect(evaluate_effect_params({all[v], true}, t), text);
                const auto parsed = base::parse_json_value(text.text);
                ASSERT_TRUE(parsed.has_value()) << text.text;
                const base::JsonObject& object = *parsed->as_object();
                std::string kind = *object.find("kind")->as_string();
                // Paint and wipe effects carry a second tag for their form, so a ramp's start is
                // looked up as paint/ramp.start. Without it, fields of the same name in different
                // forms, such as the completion of each wipe, would share one entry.
                for (const char* tag : {"look", "wipe"})
                    if (const auto* second = object.find(tag)) kind += "/" + *second->as_string();
                for (std::size_t i = 0; i < object.size(); ++i) {
                    const auto& [name, value] = object[i];
                    if (name == "kind" || name == "look" || name == "wipe") continue;
                    const std::string field = kind + "." + name;
                    // Recorded before the null check, so a field that comes out null still counts
                    // as met.
                    seen.insert(field);
                    const auto range = ranges().find(field);
                    // Has to stop the test, since the end iterator cannot be dereferenced below.
                    // It also makes a newly added field fail until a range is listed for it.
                    ASSERT_NE(range, ranges().end()) << field << " has no range";
                    if (value.is_null()) {
                        EXPECT_TRUE(range->second.may_be_null) << field << " in " << text.text;
                        continue;
                    }
                    check_numbers(value, range->second,
                                  field + " of variant " + std::to_string(v) + " in " + text.text);
                }
            }
        }
    }
    // Every field of the table was met.
    for (const auto& [field, range] : ranges()) EXPECT_TRUE(seen.contains(field)) << field;
}

}  // namespace
}  // namespace compositor
