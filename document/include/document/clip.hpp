#pragma once
// A clip on a track: its source, timing, speed, picture placement, sound and effects, and the
// source time that plays at a sequence time.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/json_value.hpp"
#include "base/time.hpp"
#include "document/param.hpp"
#include "document/param_def.hpp"
#include "document/param_json.hpp"
#include "document/rgba.hpp"
#include "document/shared.hpp"

namespace document {

struct MediaSource {
    uint64_t media = 0;  // a media item of the project
    friend bool operator==(const MediaSource&, const MediaSource&) = default;
};
struct SequenceSource {
    uint64_t sequence = 0;  // another sequence of the project, played nested
    friend bool operator==(const SequenceSource&, const SequenceSource&) = default;
};
struct ColorSource {
    Rgba color;
    friend bool operator==(const ColorSource&, const ColorSource&) = default;
};
struct TitleSource {
    // The title's content as stored, entries in their order.
    base::JsonObject fields;
    friend bool operator==(const TitleSource& a, const TitleSource& b) {
        return base::json_object_eq(a.fields, b.fields);
    }
};
struct AdjustmentSource {
    friend bool operator==(const AdjustmentSource&, const AdjustmentSource&) = default;
};

// The variants in declaration order: media, sequence, color, title, adjustment.
using ClipSource =
    std::variant<MediaSource, SequenceSource, ColorSource, TitleSource, AdjustmentSource>;

struct Speed {
    double ratio = 1.0;
    bool reverse = false;
    bool keep_pitch = true;
    friend bool operator==(const Speed&, const Speed&) = default;
};

enum class Conform : uint8_t { Time, Frames, Blend };

struct Transform {
    Param position = Param::point(0, 0);
    Param scale = Param::number(100);
    Param rotation = Param::number(0);
    Param anchor = Param::point(0, 0);
    Param opacity = Param::number(100);
    bool flip_h = false;
    bool flip_v = false;
    // Amounts taken off the four edges.
    std::array<double, 4> crop{};
    friend bool operator==(const Transform&, const Transform&) = default;
};

enum class ClipBlend : uint8_t {
    Normal,
    Multiply,
    Screen,
    Overlay,
    Add,
    Lighten,
    Darken,
    Difference,
    SoftLight,
    HardLight,
    Color,
    Luminosity,
};

// The range a clip's volume is held to wherever it applies: edits, the inspector and the mix.
inline constexpr double clip_volume_min_db = -60.0;
inline constexpr double clip_volume_max_db = 24.0;

struct ClipAudio {
    Param volume_db = Param::number(0);
    Param pan = Param::number(0);
    bool mute = false;
    base::Time fade_in;
    base::Time fade_out;
    friend bool operator==(const ClipAudio&, const ClipAudio&) = default;
};

struct Effect {
    uint64_t id = 0;
    // The effect's identifier in the catalogue, such as "blur.gaussian".
    std::string kind;
    bool enabled = true;
    ParamMap params;

    // The parameters of a new effect of a catalogue row: one constant Number per definition
    // holding its default, no keys.
    static ParamMap from_def(std::span<const ParamDef> defs);
    // The parameter's value at `t` (the default when absent) read as a number (a Bool counts 1
    // or 0, a Point, Color or Text 0), clamped to the definition; a value that is not finite
    // gives the default.
    static double param_number_at(const ParamMap& params, const ParamDef& def, base::Time t);
    // The control points of a curve kept as "x,y;x,y;..." in the text constant `name`: the
    // readable pairs of its first 32 pieces (next_curve_point), each coordinate clamped to 0..1, sorted by x, a point within 1e-6 of
    // the previous x dropped. The identity curve (0, 0), (1, 1) when the parameter is absent,
    // holds no text or gives fewer than two points.
    static std::vector<std::array<double, 2>> param_values_at(const ParamMap& params,
                                                              std::string_view name);

    friend bool operator==(const Effect&, const Effect&) = default;
};

using EffectList = Shared<std::vector<Effect>>;

// One shared default each, so that clips made with them share it until one is changed through
// make_mut.
const Shared<Transform>& default_transform();
const Shared<ClipAudio>& default_clip_audio();
const EffectList& no_effects();

// Everything of a clip but its place in time: what a copy that only moved keeps.
struct ClipBody {
    uint64_t id = 0;
    std::string name;
    ClipSource source;
    base::Time duration;
    // The source time that plays at the clip's start.
    base::Time source_in;
    Speed speed;
    Conform conform = Conform::Time;
    bool enabled = true;
    // The link group: clips with the same value are linked.
    std::optional<uint64_t> link;
    // The transform and the sound are shared by copies of the clip, so that a clip moved in
    // time is a small copy; they change through make_mut.
    Shared<Transform> transform = default_transform();
    ClipBlend blend = ClipBlend::Normal;
    Shared<ClipAudio> audio = default_clip_audio();
    // Shared by copies of the clip.
    EffectList effects = no_effects();
    // When present, its value at the clip's local time is the source time in seconds.
    std::optional<Param> time_remap;
    // Keys of the stored object that are none of the above, in first-read order.
    base::JsonObject extras;

    // duration x ratio in whole microseconds.
    base::Time scaled_duration() const;
    // The source time that plays `into` after the clip's start, held within the clip.
    base::Time source_time_into(base::Time into) const;

    // Field by field; the same transform, sound or effect list is equal without looking inside.
    bool eq(const ClipBody& other) const;
};

struct Clip : ClipBody {
    base::Time start;

    // The given fields, every other at its default.
    static Clip create(uint64_t id, ClipSource source, base::Time start, base::Time duration);

    base::Time end() const { return start + duration; }
    // The source time that plays at sequence time t, t held within the clip.
    base::Time source_time_at(base::Time t) const { return source_time_into(t - start); }

    bool eq(const Clip& other) const { return start == other.start && ClipBody::eq(other); }
};

// A copy that shares the transform, sound and effect list and copies everything else.
inline Clip clone_clip(const Clip& clip) {
    return clip;
}

// Seconds to a time in whole microseconds, halves away from zero, saturated; +inf gives the
// largest time, -inf and NaN 0.
base::Time microsecond_time(double seconds);

// Reading fails with one error text; an object only, unknown keys kept in `extras`.
ReadResult<Clip> read_clip(const base::JsonValue& v);
base::JsonValue write_clip(const ClipBody& clip, base::Time start);
inline base::JsonValue write_clip(const Clip& clip) {
    return write_clip(clip, clip.start);
}

}  // namespace document
