/*
 * Turns transitions into JSON and back, and works out the stretch of time that each one covers.
 * Reading hands every known key to a lambda by its index, and the kind goes on to read_kind, which
 * takes a plain spelling or an object with one member. Writing mirrors this through write_kind.
 * Both directions use the same spelling tables, whose order is tied to the enum values, so a
 * change to an enum must be matched there.
 */
#include "document/transition.hpp"

#include <array>

namespace document {

using base::JsonObject;
using base::JsonValue;
using base::Time;

namespace {

constexpr std::array<std::string_view, 10> kind_spellings = {
    "cross_dissolve", "dip_to_black", "dip_to_white", "wipe",       "slide",
    "push",           "iris",         "zoom",         "cross_fade", "other"};
constexpr std::array<std::string_view, 3> alignment_spellings = {"center", "start_at_cut",
                                                                 "end_at_cut"};
// The position of "other" in kind_spellings, the one kind that carries a name. It must change if
// that entry moves.
constexpr std::size_t other_kind = 9;

// Used when "other" comes without its name, either as a bare string or with null as its content.
constexpr std::string_view unit_for_newtype =
    "invalid type: unit variant, expected newtype variant";

// Accepts "wipe" as well as an object keyed by the spelling; the named form is {"other":"Glow"},
// which gives the type Other with the name Glow.
ReadResult<TransitionKind> read_kind(const JsonValue& v) {
    const auto* o = v.as_object();
    // An object with no member or several goes the same way as a string, leaving read_unit_variant
    // to judge it.
    if (!o || o->size() != 1) {
        auto i = read_unit_variant(v, kind_spellings);
        if (!i) return std::unexpected(std::move(i.error()));
        if (*i == other_kind) return std::unexpected(std::string(unit_for_newtype));
        return TransitionKind{static_cast<TransitionType>(*i), {}};
    }
    const auto& [spelling, content] = (*o)[0];
    if (spelling != kind_spellings[other_kind]) {
        // The whole value is passed, not just its content, so the reader sees the object form. The
        // spelling is known not to be "other", so the index needs no check against other_kind.
        auto i = read_unit_variant(v, kind_spellings);
        if (!i) return std::unexpected(std::move(i.error()));
        return TransitionKind{static_cast<TransitionType>(*i), {}};
    }
    // Null is tested before read_string so that a missing name gets this text and not a complaint
    // about the string's type.
    if (content.is_null()) return std::unexpected(std::string(unit_for_newtype));
    auto name = read_string(content);
    if (!name) return std::unexpected(std::move(name.error()));
    return TransitionKind{TransitionType::Other, std::move(*name)};
}

// A name is written only for Other; with another type, anything in kind.other is left out.
JsonValue write_kind(const TransitionKind& kind) {
    if (kind.type != TransitionType::Other)
        return JsonValue(kind_spellings[static_cast<std::size_t>(kind.type)]);
    JsonObject o;
    o.insert("other", JsonValue(kind.other));
    return o;
}

}  // namespace

base::TimeRange Transition::time_range() const {
    switch (alignment) {
        case TransitionAlignment::Center:
            // Half the duration is made by doubling the denominator: 3/2 becomes 3/4, so a cut at
            // 10 gives a start of 37/4. Widening to 128 bits first keeps the doubling from
            // overflowing.
            return {at - Time::normalize(duration.num, __int128{duration.den} * 2), duration};
        case TransitionAlignment::StartAtCut:
            return {at, duration};
        case TransitionAlignment::EndAtCut:
            return {at - duration, duration};
    }
    // Reached only by a value outside the enumerators, which is treated like StartAtCut.
    return {at, duration};
}

ReadResult<Transition> read_transition(const JsonValue& v) {
    static constexpr std::array<std::string_view, 6> keys = {"id",       "kind",      "at",
                                                             "duration", "alignment", "params"};
    // The mask marks the first four keys, id to duration, so it depends on their order in keys.
    static constexpr RecordShape shape{"Transition", keys, 0b1111, true};
    Transition t;
    auto r =
        read_record(v, shape, nullptr, [&](std::size_t i, const JsonValue& x) -> ReadResult<void> {
            switch (i) {
                case 0:
                    return assign(t.id, read_u64(x));
                case 1:
                    return assign(t.kind, read_kind(x));
                case 2:
                    return assign(t.at, read_time(x));
                case 3:
                    return assign(t.duration, read_time(x));
                case 4:
                    return assign(t.alignment,
                                  read_enum<TransitionAlignment>(x, alignment_spellings));
                default:
                    return assign(t.params, read_param_map(x));
            }
        });
    if (!r) return std::unexpected(std::move(r.error()));
    return t;
}

JsonValue write_transition(const Transition& t) {
    JsonObject o;
    o.insert("id", JsonValue::unsigned_integer(t.id));
    o.insert("kind", write_kind(t.kind));
    o.insert("at", time_json(t.at));
    o.insert("duration", time_json(t.duration));
    // The alignment is written even when it is the default, and its value indexes the table
    // unchecked.
    o.insert("alignment", JsonValue(alignment_spellings[static_cast<std::size_t>(t.alignment)]));
    o.insert("params", write_param_map(t.params));
    return o;
}

}  // namespace document
