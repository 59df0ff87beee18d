/*
 * Converts parameters, their keyframes and their values between memory and JSON. Reading goes from
 * a parsed tree through read_param_map, read_param, read_keyframe and read_value, and the first
 * error ends it. Writing has two routes: param_to_json builds a tree, while write_param appends
 * compact text directly to a string. Both routes use the same key names and spellings, so a change
 * to the form has to be made in each of them and in the readers.
 */
#include "document/param_json.hpp"

#include <algorithm>
#include <array>

#include "base/json_number.hpp"
#include "base/json_write.hpp"

namespace document {

using base::JsonArray;
using base::JsonObject;
using base::JsonValue;

namespace {

// Both writers index this by the numeric value of Interpolation, and read_interpolation reads with
// it, so the order must follow the enumerators.
constexpr std::array<std::string_view, 3> interpolation_spellings = {"hold", "linear", "bezier"};

JsonValue write_ease(const Ease& e) {
    JsonObject o;
    o.reserve(2);
    o.insert("influence", JsonValue::number(e.influence));
    o.insert("speed", JsonValue::number(e.speed));
    return o;
}

JsonValue write_keyframe(const Keyframe& k) {
    JsonObject o;
    o.reserve(5);
    o.insert("time", time_json(k.time));
    o.insert("value", write_value(k.value));
    o.insert("interpolation",
             JsonValue(interpolation_spellings[static_cast<std::size_t>(k.interpolation)]));
    o.insert("ease_in", write_ease(k.ease_in));
    o.insert("ease_out", write_ease(k.ease_out));
    return o;
}

// The comma goes before a key rather than after a value, so a caller passes true for the opening
// key of an object and no trailing comma has to be removed.
void compact_key(std::string& out, std::string_view key, bool first) {
    if (!first) out += ',';
    base::append_json_string(out, key);
    out += ':';
}

void compact_value(std::string& out, const Value& value) {
    struct Visit {
        std::string& out;
        void operator()(bool b) const { out += b ? "true" : "false"; }
        void operator()(double d) const { base::append_json_double(out, d); }
        void operator()(const Point& p) const {
            out += '[';
            base::append_json_double(out, p.x);
            out += ',';
            base::append_json_double(out, p.y);
            out += ']';
        }
        void operator()(const Rgba& c) const {
            out += '[';
            for (const float f : {c.r, c.g, c.b, c.a}) {
                // Right after the bracket no comma is due. A written number does not end in a
                // bracket, so each later channel gets one.
                if (out.back() != '[') out += ',';
                base::append_json_float(out, f);
            }
            out += ']';
        }
        void operator()(const std::string& s) const { base::append_json_string(out, s); }
    };
    std::visit(Visit{out}, value);
}

void compact_ease(std::string& out, std::string_view key, const Ease& e) {
    // False is right only because an ease comes after other keys of its keyframe.
    compact_key(out, key, false);
    out += '{';
    write_float_field(out, "influence", e.influence, true);
    write_float_field(out, "speed", e.speed, false);
    out += '}';
}

}  // namespace

// Picks the type from the JSON form alone: true is a boolean, 3 a number, [1, 2] a Point and [1,
// 0, 0, 1] an Rgba. Null, objects, arrays of another length and arrays holding anything but
// numbers end in the error.
ReadResult<Value> read_value(const JsonValue& v) {
    if (const auto* b = v.as_bool()) return Value(*b);
    if (const auto d = v.as_double()) return Value(*d);
    if (const auto* s = v.as_string()) return Value(*s);
    if (const auto* a = v.as_array()) {
        // The branches below dereference as_double without a test and rely on this one. An empty
        // array passes it too, but then matches neither length.
        const bool numbers =
            std::all_of(a->begin(), a->end(), [](const JsonValue& x) { return x.is_number(); });
        if (numbers && a->size() == 2)
            return Value(Point{*(*a)[0].as_double(), *(*a)[1].as_double()});
        if (numbers && a->size() == 4) {
            // Channels are kept as float, so digits beyond that precision are dropped here.
            const auto f = [&](std::size_t i) { return static_cast<float>(*(*a)[i].as_double()); };
            return Value(Rgba{f(0), f(1), f(2), f(3)});
        }
    }
    return std::unexpected("data did not match any variant of untagged enum Value");
}

// Gives each type the form by which read_value recognises it; a Point must stay a two-number
// array, since its length is what tells it from an Rgba.
JsonValue write_value(const Value& value) {
    struct Visit {
        JsonValue operator()(bool b) const { return JsonValue(b); }
        JsonValue operator()(double d) const { return JsonValue::number(d); }
        JsonValue operator()(const Point& p) const {
            return JsonValue(JsonArray{JsonValue::number(p.x), JsonValue::number(p.y)});
        }
        JsonValue operator()(const Rgba& c) const { return write_rgba(c); }
        JsonValue operator()(const std::string& s) const { return JsonValue(s); }
    };
    return std::visit(Visit{}, value);
}

ReadResult<Interpolation> read_interpolation(const JsonValue& v) {
    return read_enum<Interpolation>(v, interpolation_spellings);
}

ReadResult<Ease> read_ease(const JsonValue& v) {
    static constexpr std::array<std::string_view, 2> keys = {"influence", "speed"};
    static constexpr RecordShape shape{"Ease", keys, 0b11, true};
    Ease e;
    auto r = read_record(v, shape, nullptr, [&](std::size_t i, const JsonValue& x) {
        // Index 0 is influence and the only other index is speed, following the order of keys.
        return i == 0 ? assign(e.influence, read_f64(x)) : assign(e.speed, read_f64(x));
    });
    if (!r) return std::unexpected(std::move(r.error()));
    return e;
}

ReadResult<Keyframe> read_keyframe(const JsonValue& v) {
    static constexpr std::array<std::string_view, 5> keys = {"time", "value", "interpolation",
                                                             "ease_in", "ease_out"};
    // 0b11 covers time and value. The bits of interpolation, ease_in and ease_out are clear,
    // although write_keyframe writes them each time.
    static constexpr RecordShape shape{"Keyframe", keys, 0b11, true};
    Keyframe k;
    auto r =
        read_record(v, shape, nullptr, [&](std::size_t i, const JsonValue& x) -> ReadResult<void> {
            switch (i) {
                case 0:
                    return assign(k.time, read_time(x));
                case 1:
                    return assign(k.value, read_value(x));
                case 2:
                    return assign(k.interpolation, read_interpolation(x));
                case 3:
                    return assign(k.ease_in, read_ease(x));
                default:
                    return assign(k.ease_out, read_ease(x));
            }
        });
    if (!r) return std::unexpected(std::move(r.error()));
    return k;
}

ReadResult<Param> read_param(const JsonValue& v) {
    static constexpr std::array<std::string_view, 2> keys = {"value", "keys"};
    // Only the bit of value is set, since param_to_json leaves keys out for a constant parameter.
    static constexpr RecordShape shape{"Param", keys, 0b01, true};
    Param p;
    auto r = read_record(v, shape, nullptr, [&](std::size_t i, const JsonValue& x) {
        return i == 0 ? assign(p.value, read_value(x))
                      : assign(p.keys, read_list<Keyframe>(x, read_keyframe));
    });
    if (!r) return std::unexpected(std::move(r.error()));
    return p;
}

// The value is written even when there are keys, because it is separate from them: Param::value_at
// returns it only while the key list is empty.
JsonValue param_to_json(const Param& param) {
    JsonObject o;
    o.reserve(param.keys.empty() ? 1 : 2);
    o.insert("value", write_value(param.value));
    if (!param.keys.empty()) {
        JsonArray keys;
        keys.reserve(param.keys.size());
        for (const auto& k : param.keys) keys.push_back(write_keyframe(k));
        o.insert("keys", JsonValue(std::move(keys)));
    }
    return o;
}

ReadResult<ParamMap> read_param_map(const JsonValue& v) {
    auto object = read_map(v);
    if (!object) return std::unexpected(std::move(object.error()));
    ParamMap params;
    for (const auto& entry : **object) {
        auto p = read_param(entry.value);
        // One unreadable parameter fails the whole map, and those already read are dropped with
        // it.
        if (!p) return std::unexpected(std::move(p.error()));
        // If a name comes up twice, the later entry replaces the earlier one.
        params.insert_or_assign(entry.key, std::move(*p));
    }
    return params;
}

JsonValue write_param_map(const ParamMap& params) {
    JsonObject o;
    o.reserve(params.size());
    for (const auto& [name, param] : params) o.insert(name, param_to_json(param));
    return o;
}

void write_bool_field(std::string& out, std::string_view key, bool value, bool first) {
    compact_key(out, key, first);
    out += value ? "true" : "false";
}

void write_float_field(std::string& out, std::string_view key, double value, bool first) {
    compact_key(out, key, first);
    base::append_json_double(out, value);
}

// Appends the record that param_to_json would build, without making a tree. The flag concerns the
// object as an item of a list, so it decides only the leading comma: a constant true that is not
// first gives ,{"value":true} and the keys part is left out.
void write_param(std::string& out, const Param& param, bool first) {
    if (!first) out += ',';
    out += '{';
    compact_key(out, "value", true);
    compact_value(out, param.value);
    if (!param.keys.empty()) {
        compact_key(out, "keys", false);
        out += '[';
        for (std::size_t i = 0; i < param.keys.size(); ++i) {
            const Keyframe& k = param.keys[i];
            if (i) out += ',';
            out += '{';
            // Each keyframe opens an object of its own, so its first key takes no comma whatever i
            // is; the comma between keyframes is written above.
            compact_key(out, "time", true);
            base::append_json_string(out, base::format_time(k.time));
            compact_key(out, "value", false);
            compact_value(out, k.value);
            compact_key(out, "interpolation", false);
            // The cast is an index into three spellings, so the keyframe must hold one of the
            // enumerators they cover.
            base::append_json_string(
                out, interpolation_spellings[static_cast<std::size_t>(k.interpolation)]);
            compact_ease(out, "ease_in", k.ease_in);
            compact_ease(out, "ease_out", k.ease_out);
            out += '}';
        }
        out += ']';
    }
    out += '}';
}

}  // namespace document
