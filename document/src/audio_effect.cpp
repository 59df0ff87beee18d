// The JSON form of audio effects.

#include "document/audio_effect.hpp"

#include <array>
#include <cmath>
#include <type_traits>
#include <utility>

namespace document {

using base::JsonObject;
using base::JsonValue;

namespace {

// The position of a tag is the index of its alternative in AudioEffect, so both must keep the same
// order: "filter" at position 5 names the alternative with index 5. Two swapped entries would
// still compile, but stored effects would load as the wrong kind.
constexpr std::array<std::string_view, 20> effect_tags = {
    "gain",    "invert",  "remove_dc", "equalizer",  "graphic_eq",    "filter",     "compressor",
    "limiter", "gate",    "de_esser",  "leveler",    "hum_removal",   "reverb",     "echo",
    "chorus",  "flanger", "phaser",    "distortion", "channel_mixer", "pitch_shift"};
// Catches an alternative added or removed without its tag, but not a wrong order.
static_assert(effect_tags.size() == std::variant_size_v<AudioEffect>);

// Indexed by the enum value when writing, so the spellings must follow the enumerators' order.
constexpr std::array<std::string_view, 4> filter_kind_spellings = {"LowPass", "HighPass",
                                                                   "BandPass", "Notch"};
constexpr std::array<std::string_view, 5> mixer_mode_spellings = {"MixToMono", "Swap", "LeftOnly",
                                                                  "RightOnly", "Width"};
constexpr std::string_view effect_expected = "internally tagged enum Effect";

// The variant with index `i` at its defaults.
AudioEffect default_effect(std::size_t i) {
    // Built once, on the first call, with each alternative value-initialised. The caller gets a
    // copy to fill in, so fields that the JSON leaves out keep these defaults.
    static const auto table = []<std::size_t... I>(std::index_sequence<I...>) {
        return std::array<AudioEffect, sizeof...(I)>{AudioEffect(std::in_place_index<I>)...};
    }
    (std::make_index_sequence<std::variant_size_v<AudioEffect>>{});
    return table[i];
}

// The field's C++ type picks the overload, here and in effect_field_json, so a new field type
// needs one in both sets. They must be declared before the generic lambdas below, which would not
// find the overloads for built-in types otherwise.
ReadResult<void> read_effect_field(float& f, const JsonValue& v) {
    return assign(f, read_finite_f32(v));
}
ReadResult<void> read_effect_field(uint32_t& n, const JsonValue& v) {
    return assign(n, read_u32(v));
}
ReadResult<void> read_effect_field(bool& b, const JsonValue& v) {
    return assign(b, read_bool(v));
}
ReadResult<void> read_effect_field(FilterKind& k, const JsonValue& v) {
    return assign(k, read_enum<FilterKind>(v, filter_kind_spellings));
}
ReadResult<void> read_effect_field(ChannelMixerMode& m, const JsonValue& v) {
    return assign(m, read_enum<ChannelMixerMode>(v, mixer_mode_spellings));
}

JsonValue effect_field_json(float f) {
    return JsonValue::number(f);
}
JsonValue effect_field_json(uint32_t n) {
    return JsonValue::unsigned_integer(n);
}
JsonValue effect_field_json(bool b) {
    return JsonValue(b);
}
JsonValue effect_field_json(FilterKind k) {
    return JsonValue(filter_kind_spellings[std::size_t(k)]);
}
JsonValue effect_field_json(ChannelMixerMode m) {
    return JsonValue(mixer_mode_spellings[std::size_t(m)]);
}

// The position found in effect_tags is returned and serves directly as the variant index for
// default_effect.
ReadResult<std::size_t> read_tag(const JsonValue& tag) {
    if (!tag.as_string()) return std::unexpected(invalid_type(tag, "variant identifier"));
    return read_unit_variant(tag, effect_tags);
}

// Reads the field named `key`; a key that names no field is ignored.
ReadResult<void> read_named_field(AudioEffect& effect, std::string_view key, const JsonValue& v) {
    return std::visit(
        [&](auto& e) {
            ReadResult<void> r;
            std::decay_t<decltype(e)>::fields(e, [&](std::string_view name, auto& field) {
                // When no name matches, r keeps its initial success, which is how an unknown key
                // gets ignored.
                if (name == key && r) r = read_effect_field(field, v);
            });
            return r;
        },
        effect);
}

// Reads values[i] into field i; more values than fields is an invalid length.
ReadResult<void> read_positional_fields(AudioEffect& effect, std::span<const JsonValue> values) {
    return std::visit(
        [&](auto& e) {
            ReadResult<void> r;
            std::size_t i = 0;
            std::decay_t<decltype(e)>::fields(e, [&](std::string_view, auto& field) {
                // Fields beyond the given values keep their defaults. After a failure the
                // remaining fields are still visited but not read, so the first error is the one
                // returned.
                if (i < values.size() && r) r = read_effect_field(field, values[i]);
                // Counts fields without a value too, so that i ends as the number of fields for
                // the check below.
                ++i;
            });
            // The reported length includes the tag: three values for an effect of two fields give
            // 4.
            if (r && values.size() > i)
                r = std::unexpected(invalid_length(values.size() + 1, "fewer elements in array"));
            return r;
        },
        effect);
}

}  // namespace

std::string_view audio_effect_tag(const AudioEffect& effect) {
    return effect_tags[effect.index()];
}

JsonValue write_audio_effect(const AudioEffect& effect) {
    JsonObject o;
    o.insert("effect", JsonValue(audio_effect_tag(effect)));
    std::visit(
        [&](const auto& e) {
            // Reading goes through the same `fields` listing, so names written here are found
            // again by read_named_field.
            std::decay_t<decltype(e)>::fields(e, [&](std::string_view name, const auto& field) {
                o.insert(std::string(name), effect_field_json(field));
            });
        },
        effect);
    return JsonValue(std::move(o));
}

ReadResult<AudioEffect> read_audio_effect(const JsonValue& v) {
    if (const auto* o = v.as_object()) {
        const JsonValue* tag = o->find("effect");
        if (!tag) return std::unexpected(missing_field("effect"));
        auto variant = read_tag(*tag);
        if (!variant) return std::unexpected(std::move(variant.error()));
        // The tag was looked up first, so it may stand anywhere in the object.
        AudioEffect effect = default_effect(*variant);
        for (const auto& entry : *o) {
            if (entry.key == "effect") continue;
            if (auto r = read_named_field(effect, entry.key, entry.value); !r)
                return std::unexpected(std::move(r.error()));
        }
        return effect;
    }
    // The array form holds the tag and then the values in the order `fields` visits them, so
    // reordering an effect's fields changes what such arrays mean.
    const auto* a = v.as_array();
    if (!a) return std::unexpected(invalid_type(v, effect_expected));
    // Must precede the access to the first element.
    if (a->empty()) return std::unexpected(invalid_length(0, effect_expected));
    auto variant = read_tag((*a)[0]);
    if (!variant) return std::unexpected(std::move(variant.error()));
    AudioEffect effect = default_effect(*variant);
    if (auto r = read_positional_fields(effect, std::span(*a).subspan(1)); !r)
        return std::unexpected(std::move(r.error()));
    return effect;
}

}  // namespace document
