/*
 * Turns the JSON arguments of AI tools into typed records and describes those records as JSON
 * schemas. One constexpr table per record lists key, member pointer and description; schema_of
 * walks it to write the schema and read_record walks it to fill the record. Both visit the member
 * pointer to get the field's C++ type and ask kHasDefault whether the field may be absent, so
 * schema and reader agree. A new field needs a table row; a new record needs a table and an entry
 * in VANTOR_APP_AI_ARGUMENT_RECORDS.
 */
#include "vantor_app/ai/tool_arguments.hpp"

#include <array>
#include <limits>
#include <span>
#include <string_view>
#include <type_traits>
#include <variant>

#include "base/json_number.hpp"
#include "document/json_form.hpp"

namespace vantor_app::ai {
namespace {

using base::JsonArray;
using base::JsonKind;
using base::JsonObject;
using base::JsonValue;

// The alternatives are the field types a record may use. A new one also needs a branch in
// add_type_keys and a read_value overload, and kHasDefault decides whether it is required.
template <class R>
using Member = std::variant<uint64_t R::*, std::optional<uint64_t> R::*, ClipIds R::*, double R::*,
                            std::optional<double> R::*, int32_t R::*, std::string R::*,
                            std::optional<std::string> R::*, bool R::*, std::optional<bool> R::*>;

// One field of a record: its key, where it is held (whose type is the field type) and its text.
template <class R>
struct Field {
    std::string_view key;
    Member<R> member;
    std::string_view description;
};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// Fields with a value when absent: every optional, a flag (false) and the track offset (0).
template <class T>
constexpr bool kHasDefault =
    IsOptional<T>::value || std::is_same_v<T, bool> || std::is_same_v<T, int32_t>;

// ---- field tables -----------------------------------------------------------------------------

template <class R>
constexpr std::array<Field<R>, 0> kFields{};

// Each specialisation replaces the empty table above; a record without one would get a schema with
// no properties and refuse every key. Table order is the order of the keys in error texts and of
// the check for missing fields. A default of true has to be told in the description, because the
// schema states false for a plain flag and null for an optional.
template <>
constexpr auto kFields<DeleteArgs> = std::to_array<Field<DeleteArgs>>({
    {"clips", &DeleteArgs::clips, "Clip ids from list_clips (linked clips are deleted too)."},
    {"close_gap", &DeleteArgs::close_gap, "Close the gap they leave. Default true."},
});

template <>
constexpr auto kFields<ExportArgs> = std::to_array<Field<ExportArgs>>({
    {"preset", &ExportArgs::preset,
     "youtube_1080p (default), youtube_4k, instagram_feed, vertical, tiktok, same, small, "
     "web_small, master_4k, prores, transparent or audio."},
    {"captions", &ExportArgs::captions, "Burn the captions into the picture. Default false."},
});

template <>
constexpr auto kFields<MarkerArgs> = std::to_array<Field<MarkerArgs>>({
    {"name", &MarkerArgs::name, "The marker's name."},
    {"at", &MarkerArgs::at,
     "Where, in seconds from the start of the sequence. Default: the playhead."},
});

// The range stands in the description alone. The schema gets no minimum or maximum for a double,
// and read_value checks none, so the code that uses the record has to do it.
template <>
constexpr auto kFields<VolumeArgs> = std::to_array<Field<VolumeArgs>>({
    {"clip", &VolumeArgs::clip, "The clip id from list_clips (a sound clip)."},
    {"db", &VolumeArgs::db, "Volume in dB, -60 to 12 (0 leaves it as recorded)."},
});

template <>
constexpr auto kFields<CaptionsArgs> = std::to_array<Field<CaptionsArgs>>({
    {"srt", &CaptionsArgs::srt, "The captions as SubRip (SRT) text, at most 60 000 characters."},
});

template <>
constexpr auto kFields<TransitionArgs> = std::to_array<Field<TransitionArgs>>({
    {"at", &TransitionArgs::at,
     "The cut it goes on, in seconds (the nearest cut within 2 seconds is used)."},
    {"kind", &TransitionArgs::kind,
     "cross_dissolve (default), dip_to_black, dip_to_white, wipe, slide, push, iris, zoom, or "
     "crossfade for sound."},
    {"duration", &TransitionArgs::duration, "Seconds, 0.1 to 5. Default 1."},
});

template <>
constexpr auto kFields<MoveArgs> = std::to_array<Field<MoveArgs>>({
    {"clip", &MoveArgs::clip,
     "The clip id from list_clips (its linked sound or picture moves with it)."},
    {"start", &MoveArgs::start, "The new start in seconds of the sequence."},
    {"tracks", &MoveArgs::tracks,
     "Tracks up (positive) or down (negative) among tracks of the same kind. Default 0."},
});

template <>
constexpr auto kFields<TrimArgs> = std::to_array<Field<TrimArgs>>({
    {"clip", &TrimArgs::clip, "The clip id from list_clips."},
    {"start", &TrimArgs::start,
     "The new start in seconds of the sequence (shows less or more of the beginning)."},
    {"end", &TrimArgs::end, "The new end in seconds of the sequence."},
    {"ripple", &TrimArgs::ripple,
     "Move the later clips along so no gap opens or closes. Default false."},
});

template <>
constexpr auto kFields<SplitArgs> = std::to_array<Field<SplitArgs>>({
    {"at", &SplitArgs::at, "Where to cut, in seconds from the start of the sequence."},
    {"clip", &SplitArgs::clip,
     "The clip id from list_clips; leave out to cut every unlocked track at that time."},
});

// The doubled backslash makes the description show a backslash and an n, not a real line break.
template <>
constexpr auto kFields<TitleArgs> = std::to_array<Field<TitleArgs>>({
    {"text", &TitleArgs::text, "The text; line breaks as \\n. At most 500 characters."},
    {"at", &TitleArgs::at, "Start in seconds. Default: the playhead."},
    {"duration", &TitleArgs::duration, "Seconds on screen, 0.5 to 60. Default 4."},
    {"style", &TitleArgs::style, "headline (default), lower_third, credits or subscribe."},
});

// The field type of a member pointer.
template <class P>
struct MemberValue;
template <class R, class T>
struct MemberValue<T R::*> {
    using type = T;
};
template <class P>
using MemberValueT = typename MemberValue<P>::type;

// ---- schemas ----------------------------------------------------------------------------------

JsonValue type_array(std::string_view type) {
    // Gives a pair such as integer and null: an optional field accepts null, and read_value then
    // treats it as absent.
    return JsonArray{JsonValue(type), JsonValue("null")};
}

void add_clip_id_keys(JsonObject& out, JsonValue type) {
    out.insert("type", std::move(type));
    out.insert("format", "uint64");
    out.insert("minimum", JsonValue::unsigned_integer(0));
}

// The keys of a field type that come before "description".
template <class T>
void add_type_keys(JsonObject& out) {
    if constexpr (std::is_same_v<T, uint64_t>) {
        add_clip_id_keys(out, "integer");
    } else if constexpr (std::is_same_v<T, std::optional<uint64_t>>) {
        add_clip_id_keys(out, type_array("integer"));
    } else if constexpr (std::is_same_v<T, ClipIds>) {
        out.insert("type", "array");
        JsonObject items;
        add_clip_id_keys(items, "integer");
        out.insert("items", std::move(items));
    } else if constexpr (std::is_same_v<T, double>) {
        out.insert("type", "number");
        out.insert("format", "double");
    } else if constexpr (std::is_same_v<T, std::optional<double>>) {
        out.insert("type", type_array("number"));
        out.insert("format", "double");
    } else if constexpr (std::is_same_v<T, int32_t>) {
        out.insert("type", "integer");
        out.insert("format", "int32");
    } else if constexpr (std::is_same_v<T, std::string>) {
        out.insert("type", "string");
    } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
        out.insert("type", type_array("string"));
    } else if constexpr (std::is_same_v<T, bool>) {
        out.insert("type", "boolean");
    } else {
        // The one alternative of Member left over. A type added there without a branch of its own
        // stops the build here instead of being described as a boolean.
        static_assert(std::is_same_v<T, std::optional<bool>>);
        out.insert("type", type_array("boolean"));
    }
}

template <class T>
JsonValue default_value() {
    // schema_of calls this for types with kHasDefault, so what reaches the last branch is an
    // optional, whose default is null.
    if constexpr (std::is_same_v<T, bool>)
        return false;
    else if constexpr (std::is_same_v<T, int32_t>)
        return JsonValue::unsigned_integer(0);
    else
        return nullptr;
}

template <class R>
JsonValue schema_of(std::span<const Field<R>> fields) {
    // A bool field gets type boolean, its description and default false; a double field has no
    // default, and its key goes into required instead. Empty properties and required are left out,
    // so a record with no fields yields just type and additionalProperties.
    JsonObject root;
    root.insert("type", "object");
    // Matches read_record, which refuses a key that is not in the table.
    root.insert("additionalProperties", false);
    JsonObject properties;
    JsonArray required;
    for (const Field<R>& field : fields) {
        JsonObject schema;
        std::visit(
            [&]<class P>(P) {
                using T = MemberValueT<P>;
                add_type_keys<T>(schema);
                schema.insert("description", field.description);
                if constexpr (kHasDefault<T>)
                    schema.insert("default", default_value<T>());
                else
                    required.emplace_back(field.key);
            },
            field.member);
        properties.insert(std::string(field.key), std::move(schema));
    }
    if (!properties.empty()) root.insert("properties", std::move(properties));
    if (!required.empty()) root.insert("required", std::move(required));
    return root;
}

// ---- readers ----------------------------------------------------------------------------------

using Problem = std::optional<std::string>;

std::string found(const JsonValue& v) {
    if (v.is_null()) return "null";
    if (const double* d = v.as_float()) {
        std::string out = "floating point `";
        base::append_json_double(out, *d);
        return out + "`";
    }
    return document::found_text(v);
}

std::string invalid_type(const JsonValue& v, std::string_view wanted) {
    return "invalid type: " + found(v) + ", expected " + std::string(wanted);
}

std::string invalid_value(const JsonValue& v, std::string_view wanted) {
    return "invalid value: " + found(v) + ", expected " + std::string(wanted);
}

Problem read_value(const JsonValue& v, uint64_t& out) {
    if (const uint64_t* n = v.as_uint()) {
        out = *n;
        return std::nullopt;
    }
    // -3 is an integer but below the range, so it is a value problem; 1.5 or a text is a type
    // problem.
    if (v.as_int()) return invalid_value(v, "u64");
    return invalid_type(v, "u64");
}

Problem read_value(const JsonValue& v, int32_t& out) {
    // The two branches follow how the JSON value holds integers: 2147483648 fails the test in the
    // first, -2147483649 the one in the second. The second branch tests the low bound alone and so
    // relies on non-negative numbers having been taken by as_uint.
    constexpr int64_t low = std::numeric_limits<int32_t>::min();
    constexpr int64_t high = std::numeric_limits<int32_t>::max();
    if (const uint64_t* n = v.as_uint()) {
        if (*n > uint64_t(high)) return invalid_value(v, "i32");
        out = static_cast<int32_t>(*n);
        return std::nullopt;
    }
    if (const int64_t* n = v.as_int()) {
        if (*n < low) return invalid_value(v, "i32");
        out = static_cast<int32_t>(*n);
        return std::nullopt;
    }
    return invalid_type(v, "i32");
}

Problem read_value(const JsonValue& v, double& out) {
    const std::optional<double> d = v.as_double();
    if (!d) return invalid_type(v, "f64");
    out = *d;
    return std::nullopt;
}

Problem read_value(const JsonValue& v, std::string& out) {
    const std::string* s = v.as_string();
    if (!s) return invalid_type(v, "a string");
    out = *s;
    return std::nullopt;
}

Problem read_value(const JsonValue& v, bool& out) {
    const bool* b = v.as_bool();
    if (!b) return invalid_type(v, "a boolean");
    out = *b;
    return std::nullopt;
}

Problem read_value(const JsonValue& v, ClipIds& out) {
    const JsonArray* items = v.as_array();
    if (!items) return invalid_type(v, "a sequence");
    // An empty array is accepted, and order and duplicates are kept. On a bad element the ids read
    // so far stay in the output, but read_record then drops the whole record.
    out.clear();
    out.reserve(items->size());
    for (const JsonValue& item : *items) {
        uint64_t id = 0;
        if (Problem p = read_value(item, id)) return p;
        out.push_back(id);
    }
    return std::nullopt;
}

template <class T>
Problem read_value(const JsonValue& v, std::optional<T>& out) {
    // Null counts as left out. Other values go through the overload for T, and the output is set
    // after that has succeeded, so a problem leaves it as it was.
    if (v.is_null()) {
        out.reset();
        return std::nullopt;
    }
    T value{};
    if (Problem p = read_value(v, value)) return p;
    out = std::move(value);
    return std::nullopt;
}

template <class R>
std::string unknown_field(std::string_view key, std::span<const Field<R>> fields) {
    // With fields a, b and c the text ends in: expected one of a, b, c. Two fields give a or b,
    // one field gives just a, and an empty table says that there are no fields. The keys are
    // quoted in the text.
    std::string out = "unknown field `" + std::string(key) + "`, ";
    if (fields.empty()) return out + "there are no fields";
    out += "expected ";
    const auto quoted = [](std::string_view s) { return "`" + std::string(s) + "`"; };
    if (fields.size() == 1) return out + quoted(fields[0].key);
    if (fields.size() == 2) return out + quoted(fields[0].key) + " or " + quoted(fields[1].key);
    out += "one of ";
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i) out += ", ";
        out += quoted(fields[i].key);
    }
    return out;
}

template <class R>
std::expected<R, std::string> read_record(const JsonValue& args, std::span<const Field<R>> fields) {
    static const JsonObject empty;
    // Null arguments are read as an empty object, so a tool whose fields all have defaults can be
    // called without arguments.
    const JsonObject* object = args.is_null() ? &empty : args.as_object();
    if (!object) return std::unexpected(invalid_type(args, "a map"));
    // Value-initialised, so a field the caller leaves out keeps what the record itself starts
    // with.
    R record{};
    std::vector<bool> seen(fields.size(), false);
    // Sent keys are checked before missing ones, so an object that has an unknown key and also
    // lacks a required one is reported for the unknown key. The first problem ends the reading.
    for (const base::JsonEntry& entry : *object) {
        std::size_t i = 0;
        while (i < fields.size() && fields[i].key != entry.key) ++i;
        if (i == fields.size()) return std::unexpected(unknown_field(entry.key, fields));
        seen[i] = true;
        Problem problem = std::visit(
            [&](auto member) { return read_value(entry.value, record.*member); }, fields[i].member);
        if (problem) return std::unexpected(std::move(*problem));
    }
    // Absence is judged by what was seen, not by the field's value, since a sent 0 or empty text
    // is a real value.
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const bool required =
            std::visit([]<class P>(P) { return !kHasDefault<MemberValueT<P>>; }, fields[i].member);
        if (required && !seen[i]) return std::unexpected(document::missing_field(fields[i].key));
    }
    return record;
}

}  // namespace

template <class Args>
base::JsonValue input_schema() {
    // Args is given explicitly because the table is a std::array, from which the span parameter
    // could not be deduced.
    return schema_of<Args>(kFields<Args>);
}

template <class Args>
std::expected<Args, shell::ai::ToolError> read_tool_arguments(const base::JsonValue& args) {
    auto record = read_record<Args>(args, kFields<Args>);
    if (!record)
        return std::unexpected(shell::ai::ToolError{shell::ai::ToolErrorCode::InvalidArguments,
                                                    "Invalid arguments: " + record.error()});
    return std::move(*record);
}

// The two templates are defined in this source file, so each record needs an explicit
// instantiation here for callers in other files to link.
#define VANTOR_APP_AI_DEFINE_RECORD(Args)                                         \
    template base::JsonValue input_schema<Args>();                                \
    template std::expected<Args, shell::ai::ToolError> read_tool_arguments<Args>( \
        const base::JsonValue&);
VANTOR_APP_AI_ARGUMENT_RECORDS(VANTOR_APP_AI_DEFINE_RECORD)
#undef VANTOR_APP_AI_DEFINE_RECORD

}  // namespace vantor_app::ai
