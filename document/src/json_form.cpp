/*
 * Reads typed values out of parsed JSON and words the errors for those that do not fit. Each
 * reader returns the value or a message built from the helpers at the top, which name what was
 * found and what was expected. The record checks support structs given as a map or as an array,
 * using bit masks indexed like the key list. The last two functions serve writing.
 */
#include "document/json_form.hpp"

#include <algorithm>
#include <limits>

#include "base/json_number.hpp"
#include "base/utf8.hpp"

namespace document {

using base::JsonKind;
using base::JsonValue;

std::string found_text(const JsonValue& v) {
    switch (v.kind()) {
        case JsonKind::Null:
            return "unit value";
        case JsonKind::Bool:
            return *v.as_bool() ? "boolean `true`" : "boolean `false`";
        case JsonKind::UInt:
            return "integer `" + std::to_string(*v.as_uint()) + "`";
        case JsonKind::Int:
            return "integer `" + std::to_string(*v.as_int()) + "`";
        case JsonKind::Float:
            return "floating point `" + base::plain_double_text(*v.as_float()) + "`";
        case JsonKind::String:
            return "string " + base::quote_text(*v.as_string());
        case JsonKind::Array:
            return "sequence";
        case JsonKind::Object:
            return "map";
    }
    return {};
}

// For a value of the wrong kind: reading the number 5 as a string gives invalid type, integer 5,
// expected a string. invalid_value is for the right kind with an unacceptable content.
std::string invalid_type(const JsonValue& found, std::string_view expected) {
    return "invalid type: " + found_text(found) + ", expected " + std::string(expected);
}

std::string invalid_value(const JsonValue& found, std::string_view expected) {
    return "invalid value: " + found_text(found) + ", expected " + std::string(expected);
}

std::string invalid_length(std::size_t length, std::string_view expected) {
    return "invalid length " + std::to_string(length) + ", expected " + std::string(expected);
}

std::string missing_field(std::string_view key) {
    return "missing field `" + std::string(key) + "`";
}

// The wording follows the number of choices: one stands alone, two are joined by or, and more
// become a list after one of.
std::string unknown_variant(std::string_view spelling, std::span<const std::string_view> expected) {
    std::string out = "unknown variant `" + std::string(spelling) + "`, expected ";
    const auto quoted = [](std::string_view s) { return "`" + std::string(s) + "`"; };
    if (expected.size() == 1) return out + quoted(expected[0]);
    if (expected.size() == 2) return out + quoted(expected[0]) + " or " + quoted(expected[1]);
    out += "one of ";
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (i) out += ", ";
        out += quoted(expected[i]);
    }
    return out;
}

ReadResult<uint64_t> read_u64(const JsonValue& v) {
    if (const auto* u = v.as_uint()) return *u;
    // A number held as a signed integer has a fitting kind, so the message blames its value and
    // not its type.
    if (v.as_int()) return std::unexpected(invalid_value(v, "u64"));
    return std::unexpected(invalid_type(v, "u64"));
}

ReadResult<uint32_t> read_u32(const JsonValue& v) {
    if (const auto* u = v.as_uint()) {
        // The limit is 4294967295; 4294967296 is refused instead of being cut to 0.
        if (*u <= std::numeric_limits<uint32_t>::max()) return static_cast<uint32_t>(*u);
        return std::unexpected(invalid_value(v, "u32"));
    }
    if (v.as_int()) return std::unexpected(invalid_value(v, "u32"));
    return std::unexpected(invalid_type(v, "u32"));
}

ReadResult<int64_t> read_i64(const JsonValue& v) {
    if (const auto* i = v.as_int()) return *i;
    if (const auto* u = v.as_uint()) {
        // The check comes before the cast, as anything above 9223372036854775807 would turn
        // negative.
        if (*u <= uint64_t(std::numeric_limits<int64_t>::max())) return static_cast<int64_t>(*u);
        return std::unexpected(invalid_value(v, "i64"));
    }
    return std::unexpected(invalid_type(v, "i64"));
}

ReadResult<double> read_f64(const JsonValue& v) {
    if (const auto d = v.as_double()) return *d;
    return std::unexpected(invalid_type(v, "f64"));
}

ReadResult<float> read_f32(const JsonValue& v) {
    if (const auto d = v.as_double()) return static_cast<float>(*d);
    return std::unexpected(invalid_type(v, "f32"));
}

ReadResult<float> read_finite_f32(const JsonValue& v) {
    const auto d = v.as_double();
    if (!d) return std::unexpected(invalid_type(v, "f32"));
    constexpr double top = std::numeric_limits<float>::max();
    // Values beyond the float range stop at its ends, so 1e39 becomes the largest float instead of
    // an error.
    return static_cast<float>(std::clamp(*d, -top, top));
}

ReadResult<bool> read_bool(const JsonValue& v) {
    if (const auto* b = v.as_bool()) return *b;
    return std::unexpected(invalid_type(v, "a boolean"));
}

ReadResult<std::string> read_string(const JsonValue& v) {
    if (const auto* s = v.as_string()) return *s;
    return std::unexpected(invalid_type(v, "a string"));
}

ReadResult<std::optional<std::string>> read_optional_string(const JsonValue& v) {
    // Null is a successful read of an empty optional, while other non-string values are errors.
    if (v.is_null()) return std::optional<std::string>();
    auto s = read_string(v);
    if (!s) return std::unexpected(std::move(s.error()));
    return std::optional<std::string>(std::move(*s));
}

ReadResult<base::Time> read_time(const JsonValue& v) {
    const auto* s = v.as_string();
    if (!s) return std::unexpected(invalid_type(v, "a string"));
    auto t = base::parse_time(*s);
    if (!t) return std::unexpected(t.error().text());
    return *t;
}

// The pointer refers into v, which must outlive its use; read_map works the same way.
ReadResult<const base::JsonArray*> read_array(const JsonValue& v) {
    if (const auto* a = v.as_array()) return a;
    return std::unexpected(invalid_type(v, "a sequence"));
}

ReadResult<const base::JsonObject*> read_map(const JsonValue& v) {
    if (const auto* o = v.as_object()) return o;
    return std::unexpected(invalid_type(v, "a map"));
}

// Accepts a plain string or a map whose one key is the name and whose value is null, and returns
// the name's index in spellings. The caller's order of spellings therefore decides what each index
// means.
ReadResult<std::size_t> read_unit_variant(const JsonValue& v,
                                          std::span<const std::string_view> spellings) {
    const std::string* spelling = v.as_string();
    const JsonValue* content = nullptr;
    if (const auto* o = v.as_object()) {
        if (o->size() != 1)
            return std::unexpected("invalid value: map, expected map with a single key");
        spelling = &(*o)[0].key;
        content = &(*o)[0].value;
    } else if (!spelling) {
        return std::unexpected(invalid_type(v, "string or map"));
    }
    std::size_t i = 0;
    while (i < spellings.size() && spellings[i] != *spelling) ++i;
    // The name is checked before the content, so an unknown name is the error reported when both
    // are wrong.
    if (i == spellings.size()) return std::unexpected(unknown_variant(*spelling, spellings));
    if (content && !content->is_null()) return std::unexpected(invalid_type(*content, "unit"));
    return i;
}

namespace detail {

// Bit i of both masks stands for keys[i], which limits a shape to 32 keys. With required 101 and
// seen 001 in binary, keys[2] is reported; if several are missing, the first in key order is
// named.
ReadResult<void> check_required(const RecordShape& shape, uint32_t seen) {
    for (std::size_t i = 0; i < shape.keys.size(); ++i)
        if ((shape.required >> i & 1) && !(seen >> i & 1))
            return std::unexpected(missing_field(shape.keys[i]));
    return {};
}

// Array elements fill the keys by position, so a short array is fine as long as the keys it leaves
// out are optional. With 4 keys and the first 2 required, lengths 2 to 4 pass, 1 fails for a
// required key and 5 for being too long.
ReadResult<void> check_array_length(const RecordShape& shape, std::size_t length) {
    for (std::size_t i = length; i < shape.keys.size(); ++i)
        if (shape.required >> i & 1)
            return std::unexpected(
                invalid_length(length, "struct " + std::string(shape.name) + " with " +
                                           std::to_string(shape.keys.size()) + " elements"));
    if (length > shape.keys.size())
        return std::unexpected(invalid_length(length, "fewer elements in array"));
    return {};
}

std::string not_a_record(const JsonValue& v, const RecordShape& shape) {
    return invalid_type(v, "struct " + std::string(shape.name));
}

}  // namespace detail

JsonValue time_json(base::Time t) {
    return JsonValue(base::format_time(t));
}

void append_extras(base::JsonObject& out, const base::JsonObject& extras) {
    for (const auto& entry : extras) out.insert(entry.key, entry.value);
}

}  // namespace document
