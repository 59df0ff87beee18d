// The JSON form of clips and of the records inside them.

#include <algorithm>
#include <array>
#include <cmath>

#include "document/clip.hpp"
#include "document/json_form.hpp"

namespace document {

using base::JsonArray;
using base::JsonObject;
using base::JsonValue;

namespace {

// The order is that of the ClipSource alternatives: write_source indexes this table with
// source.index(), and read_source_field switches on the position found here. The first three
// spellings also serve as the key of the variant's field.
constexpr std::array<std::string_view, 5> source_spellings = {"media", "sequence", "color", "title",
                                                              "adjustment"};
// These names appear in the error for an array form that lacks its field, and must keep the order
// of the spellings above.
constexpr std::array<std::string_view, 5> source_variant_names = {"Media", "Sequence", "Color",
                                                                  "Title", "Adjustment"};
// write_clip uses the numeric value of the Conform enum as an index here, so the entries must
// follow the enum's order.
constexpr std::array<std::string_view, 3> conform_spellings = {"time", "frames", "blend"};
// Indexed by the numeric value of ClipBlend in the same way; inserting a mode in the middle of
// just one of the two would change what existing clips mean.
constexpr std::array<std::string_view, 12> blend_spellings = {
    "normal", "multiply",   "screen",     "overlay",    "add",   "lighten",
    "darken", "difference", "soft_light", "hard_light", "color", "luminosity"};
constexpr std::string_view source_expected = "internally tagged enum ClipSource";

// No number of the setting is -0, which equals the defaults' 0 but is written back as -0.
bool without_negative_zero(const Param& p) {
    if (const auto* d = std::get_if<double>(&p.value)) return !std::signbit(*d);
    if (const auto* pt = std::get_if<Point>(&p.value))
        return !std::signbit(pt->x) && !std::signbit(pt->y);
    return true;
}

// Equality alone would accept a stored -0 as 0, and the shared default would then write 0 in its
// place. Crop holds plain doubles, so its signs are checked apart from those of the five params.
bool written_as_default(const Transform& t) {
    return t == *default_transform() &&
           std::ranges::all_of(
               std::array{&t.position, &t.scale, &t.rotation, &t.anchor, &t.opacity},
               [](const Param* p) { return without_negative_zero(*p); }) &&
           std::ranges::none_of(t.crop, [](double c) { return std::signbit(c); });
}

bool written_as_default(const ClipAudio& a) {
    return a == *default_clip_audio() && without_negative_zero(a.volume_db) &&
           without_negative_zero(a.pan);
}

// Stores a read record as the field's shared record, the shared default when it would be
// written as the default, or passes its error on.
template <class T>
ReadResult<void> assign_shared(Shared<T>& field, const Shared<T>& fallback, ReadResult<T> r) {
    // On an error the field is left as it was, and the caller gets the error of the nested record.
    if (!r) return std::unexpected(std::move(r.error()));
    field = written_as_default(*r) ? fallback : share(std::move(*r));
    return {};
}

// The variant's one field: "media", "sequence", "color" or "fields"; adjustment has none.
ReadResult<ClipSource> read_source_field(std::size_t variant, const JsonValue* field) {
    switch (variant) {
        case 0:
        case 1: {
            if (!field) return std::unexpected(missing_field(source_spellings[variant]));
            auto id = read_u64(*field);
            if (!id) return std::unexpected(std::move(id.error()));
            if (variant == 0) return ClipSource(MediaSource{*id});
            return ClipSource(SequenceSource{*id});
        }
        case 2: {
            if (!field) return std::unexpected(missing_field("color"));
            auto c = read_finite_rgba(*field);
            if (!c) return std::unexpected(std::move(c.error()));
            return ClipSource(ColorSource{*c});
        }
        case 3: {
            // A title may leave out its fields and then has none, whereas media, sequence and
            // color fail without theirs.
            if (!field) return ClipSource(TitleSource{});
            auto fields = read_map(*field);
            if (!fields) return std::unexpected(std::move(fields.error()));
            return ClipSource(TitleSource{**fields});
        }
        default:
            return ClipSource(AdjustmentSource{});
    }
}

// Adjustment, variant 4, gets an empty key, which callers take to mean that the variant has no
// field. Title is the one variant whose key differs from its spelling.
constexpr std::string_view field_key(std::size_t variant) {
    return variant == 3 ? "fields" : variant < 3 ? source_spellings[variant] : "";
}

// Accepts two forms: an object such as {"kind": "media", "media": 7}, and an array such as
// ["media", 7] with the tag first. Both end in read_source_field, which receives null when the
// field is absent.
ReadResult<ClipSource> read_source(const JsonValue& v) {
    if (const auto* o = v.as_object()) {
        const JsonValue* tag = o->find("kind");
        if (!tag) return std::unexpected(missing_field("kind"));
        if (!tag->as_string()) return std::unexpected(invalid_type(*tag, "variant identifier"));
        auto variant = read_unit_variant(*tag, source_spellings);
        if (!variant) return std::unexpected(std::move(variant.error()));
        const std::string_view key = field_key(*variant);
        // Just the tag and the variant's own key are looked up, so other keys in the object are
        // passed over without an error.
        return read_source_field(*variant, key.empty() ? nullptr : o->find(key));
    }
    const auto* a = v.as_array();
    if (!a) return std::unexpected(invalid_type(v, source_expected));
    // This check must come before the tag is read, since the lines below take element 0 for
    // granted.
    if (a->empty()) return std::unexpected(invalid_length(0, source_expected));
    if (!(*a)[0].as_string()) return std::unexpected(invalid_type((*a)[0], "variant identifier"));
    auto variant = read_unit_variant((*a)[0], source_spellings);
    if (!variant) return std::unexpected(std::move(variant.error()));
    const std::size_t fields = field_key(*variant).empty() ? 0 : 1;
    // The tag is not counted: ["media", 7, 8] has two fields where one is allowed, and
    // ["adjustment", 1] has one where none is allowed.
    if (a->size() - 1 > fields)
        return std::unexpected(invalid_length(a->size() - 1, "fewer elements in array"));
    // Variants 0 to 2 need their field, so ["media"] fails here. ["title"] and ["adjustment"] pass
    // and reach read_source_field with null.
    if (a->size() == 1 && *variant <= 2)
        return std::unexpected(invalid_length(
            0, "struct variant ClipSource::" + std::string(source_variant_names[*variant]) +
                   " with 1 element"));
    return read_source_field(*variant, a->size() > 1 ? &(*a)[1] : nullptr);
}

// The object form is written whichever form was read, so a source read from an array comes back as
// an object.
JsonValue write_source(const ClipSource& source) {
    JsonObject o;
    o.reserve(field_key(source.index()).empty() ? 1 : 2);
    o.insert("kind", JsonValue(source_spellings[source.index()]));
    if (const auto* m = std::get_if<MediaSource>(&source))
        o.insert("media", JsonValue::unsigned_integer(m->media));
    if (const auto* s = std::get_if<SequenceSource>(&source))
        o.insert("sequence", JsonValue::unsigned_integer(s->sequence));
    if (const auto* c = std::get_if<ColorSource>(&source)) o.insert("color", write_rgba(c->color));
    if (const auto* t = std::get_if<TitleSource>(&source)) o.insert("fields", JsonValue(t->fields));
    return o;
}

ReadResult<Speed> read_speed(const JsonValue& v) {
    static constexpr std::array<std::string_view, 3> keys = {"ratio", "reverse", "keep_pitch"};
    static constexpr RecordShape shape{"Speed", keys, 0b001, true};
    // Starts from the defaults of Speed, which stand for any field the callback below does not
    // set.
    Speed s;
    auto r =
        read_record(v, shape, nullptr, [&](std::size_t i, const JsonValue& x) -> ReadResult<void> {
            switch (i) {
                case 0:
                    return assign(s.ratio, read_f64(x));
                case 1:
                    return assign(s.reverse, read_bool(x));
                default:
                    return assign(s.keep_pitch, read_bool(x));
            }
        });
    if (!r) return std::unexpected(std::move(r.error()));
    return s;
}

ReadResult<Transform> read_transform(const JsonValue& v) {
    static constexpr std::array<std::string_view, 8> keys = {
        "position", "scale", "rotation", "anchor", "opacity", "flip_h", "flip_v", "crop"};
    static constexpr RecordShape shape{"Transform", keys, 0b00011111, true};
    Transform t;
    // Lines up with the first five keys, so that index i picks the matching param: i = 2 is
    // "rotation" and stores into t.rotation. A new key placed among them would shift every later
    // index, including the literal 5 and 6 below.
    Param* params[] = {&t.position, &t.scale, &t.rotation, &t.anchor, &t.opacity};
    auto r =
        read_record(v, shape, nullptr, [&](std::size_t i, const JsonValue& x) -> ReadResult<void> {
            if (i < 5) return assign(*params[i], read_param(x));
            if (i == 5) return assign(t.flip_h, read_bool(x));
            if (i == 6) return assign(t.flip_v, read_bool(x));
            // What remains is i = 7, the crop, read as a fixed array of four numbers.
            return assign(t.crop, read_fixed_array<4, double>(x, read_f64));
        });
    if (!r) return std::unexpected(std::move(r.error()));
    return t;
}

ReadResult<ClipAudio> read_clip_audio(const JsonValue& v) {
    static constexpr std::array<std::string_view, 5> keys = {"volume_db", "pan", "mute", "fade_in",
                                                             "fade_out"};
    static constexpr RecordShape shape{"ClipAudio", keys, 0b00011, true};
    ClipAudio a;
    auto r =
        read_record(v, shape, nullptr, [&](std::size_t i, const JsonValue& x) -> ReadResult<void> {
            switch (i) {
                case 0:
                    return assign(a.volume_db, read_param(x));
                case 1:
                    return assign(a.pan, read_param(x));
                case 2:
                    return assign(a.mute, read_bool(x));
                case 3:
                    // Fades are read as times, unlike volume and pan, which are params.
                    return assign(a.fade_in, read_time(x));
                default:
                    return assign(a.fade_out, read_time(x));
            }
        });
    if (!r) return std::unexpected(std::move(r.error()));
    return a;
}

ReadResult<Effect> read_effect(const JsonValue& v) {
    static constexpr std::array<std::string_view, 4> keys = {"id", "kind", "enabled", "params"};
    static constexpr RecordShape shape{"Effect", keys, 0b0011, true};
    Effect e;
    auto r =
        read_record(v, shape, nullptr, [&](std::size_t i, const JsonValue& x) -> ReadResult<void> {
            switch (i) {
                case 0:
                    return assign(e.id, read_u64(x));
                case 1:
                    // The kind is taken as any string and is not compared with a list of known
                    // kinds here, so an unfamiliar effect keeps its kind and can be written back.
                    return assign(e.kind, read_string(x));
                case 2:
                    return assign(e.enabled, read_bool(x));
                default:
                    return assign(e.params, read_param_map(x));
            }
        });
    if (!r) return std::unexpected(std::move(r.error()));
    return e;
}

JsonValue write_speed(const Speed& s) {
    JsonObject o;
    o.reserve(3);
    o.insert("ratio", JsonValue::number(s.ratio));
    o.insert("reverse", JsonValue(s.reverse));
    o.insert("keep_pitch", JsonValue(s.keep_pitch));
    return o;
}

// Every field is written even when it holds its default, so the shared default transform produces
// a full record too.
JsonValue write_transform(const Transform& t) {
    JsonObject o;
    o.reserve(8);
    o.insert("position", param_to_json(t.position));
    o.insert("scale", param_to_json(t.scale));
    o.insert("rotation", param_to_json(t.rotation));
    o.insert("anchor", param_to_json(t.anchor));
    o.insert("opacity", param_to_json(t.opacity));
    o.insert("flip_h", JsonValue(t.flip_h));
    o.insert("flip_v", JsonValue(t.flip_v));
    JsonArray crop;
    crop.reserve(t.crop.size());
    // The four crop values go out in the order they are held, the same order in which
    // read_transform takes them.
    for (const double c : t.crop) crop.push_back(JsonValue::number(c));
    o.insert("crop", JsonValue(std::move(crop)));
    return o;
}

JsonValue write_clip_audio(const ClipAudio& a) {
    JsonObject o;
    o.reserve(5);
    o.insert("volume_db", param_to_json(a.volume_db));
    o.insert("pan", param_to_json(a.pan));
    o.insert("mute", JsonValue(a.mute));
    o.insert("fade_in", time_json(a.fade_in));
    o.insert("fade_out", time_json(a.fade_out));
    return o;
}

JsonValue write_effect(const Effect& e) {
    JsonObject o;
    o.reserve(4);
    o.insert("id", JsonValue::unsigned_integer(e.id));
    o.insert("kind", JsonValue(e.kind));
    o.insert("enabled", JsonValue(e.enabled));
    o.insert("params", write_param_map(e.params));
    return o;
}

}  // namespace

ReadResult<Clip> read_clip(const JsonValue& v) {
    static constexpr std::array<std::string_view, 15> keys = {
        "id",      "name", "source",    "start", "duration", "source_in", "speed",     "conform",
        "enabled", "link", "transform", "blend", "audio",    "effects",   "time_remap"};
    static constexpr RecordShape shape{"Clip", keys, 0b11101, false};
    Clip c;
    // The clip passes its extras to read_record, where the nested records pass null. write_clip
    // appends these extras after the known keys.
    auto r = read_record(
        v, shape, &c.extras, [&](std::size_t i, const JsonValue& x) -> ReadResult<void> {
            switch (i) {
                case 0:
                    return assign(c.id, read_u64(x));
                case 1:
                    return assign(c.name, read_string(x));
                case 2:
                    return assign(c.source, read_source(x));
                case 3:
                    return assign(c.start, read_time(x));
                case 4:
                    return assign(c.duration, read_time(x));
                case 5:
                    return assign(c.source_in, read_time(x));
                case 6:
                    return assign(c.speed, read_speed(x));
                case 7:
                    return assign(c.conform, read_enum<Conform>(x, conform_spellings));
                case 8:
                    return assign(c.enabled, read_bool(x));
                case 9:
                    // Null stands for no link: the default-constructed result is a success holding
                    // an empty optional. Without this test null would go to read_u64 as if it were
                    // an id.
                    if (x.is_null()) return assign(c.link, ReadResult<std::optional<uint64_t>>());
                    return assign(c.link, read_u64(x));
                case 10:
                    // A transform that would be written just like the default is replaced by the
                    // one shared record, so many plain clips cost one allocation. Audio below is
                    // handled alike.
                    return assign_shared(c.transform, default_transform(), read_transform(x));
                case 11:
                    return assign(c.blend, read_enum<ClipBlend>(x, blend_spellings));
                case 12:
                    return assign_shared(c.audio, default_clip_audio(), read_clip_audio(x));
                case 13: {
                    auto effects = read_list<Effect>(x, read_effect);
                    if (!effects) return std::unexpected(std::move(effects.error()));
                    // Every empty list becomes the one shared empty list, which spares an
                    // allocation per clip without effects.
                    c.effects = effects->empty() ? no_effects() : share(std::move(*effects));
                    return {};
                }
                default:
                    // As with the link, null means that there is no remap.
                    if (x.is_null())
                        return assign(c.time_remap, ReadResult<std::optional<Param>>());
                    return assign(c.time_remap, read_param(x));
            }
        });
    if (!r) return std::unexpected(std::move(r.error()));
    return c;
}

// The start comes as an argument because a record inside a ClipList counts its start from its
// chunk's offset; the caller passes the start that is to appear in the JSON.
JsonValue write_clip(const ClipBody& c, base::Time start) {
    JsonObject o;
    // Thirteen keys are written for every clip. The two optional ones add 0 or 1 each through
    // their has_value results, and the extras add their own number.
    o.reserve(13 + c.link.has_value() + c.time_remap.has_value() + c.extras.size());
    o.insert("id", JsonValue::unsigned_integer(c.id));
    o.insert("name", JsonValue(c.name));
    o.insert("source", write_source(c.source));
    o.insert("start", time_json(start));
    o.insert("duration", time_json(c.duration));
    o.insert("source_in", time_json(c.source_in));
    o.insert("speed", write_speed(c.speed));
    o.insert("conform", JsonValue(conform_spellings[static_cast<std::size_t>(c.conform)]));
    o.insert("enabled", JsonValue(c.enabled));
    // A missing link is left out instead of being written as null; time_remap below is treated the
    // same.
    if (c.link) o.insert("link", JsonValue::unsigned_integer(*c.link));
    o.insert("transform", write_transform(*c.transform));
    o.insert("blend", JsonValue(blend_spellings[static_cast<std::size_t>(c.blend)]));
    o.insert("audio", write_clip_audio(*c.audio));
    JsonArray effects;
    effects.reserve(c.effects->size());
    // The effects pointer is dereferenced without a test, as are transform and audio, so a clip
    // must hold a record in all three. The shared defaults fill that role for plain clips.
    for (const Effect& e : *c.effects) effects.push_back(write_effect(e));
    o.insert("effects", JsonValue(std::move(effects)));
    if (c.time_remap) o.insert("time_remap", param_to_json(*c.time_remap));
    // Extras go last, after the known keys have been placed.
    append_extras(o, c.extras);
    return o;
}

}  // namespace document
