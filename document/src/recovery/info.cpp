/*
 * Writes and reads the small JSON record of a name, an optional path and a time in seconds.
 * Reading takes either an object or an array of exactly three values in the order name, original,
 * saved_at, and both go through from_values. Whatever does not fit gives nullopt instead of a
 * partly filled record.
 */
#include "document/recovery/info.hpp"

#include <limits>

#include "base/json_parse.hpp"
#include "base/json_write.hpp"
#include "base/utf8.hpp"

namespace document {
namespace {

// An unsigned value is accepted up to the signed maximum; 9223372036854775808 is one too many and
// gives nullopt instead of wrapping to a negative time.
std::optional<std::int64_t> signed_integer(const base::JsonValue& value) {
    if (const auto* i = value.as_int()) return *i;
    if (const auto* u = value.as_uint()) {
        if (*u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return static_cast<std::int64_t>(*u);
    }
    return std::nullopt;
}

// Fills `info` from the three values; `original` is null when absent.
std::optional<Info> from_values(const base::JsonValue* name, const base::JsonValue* original,
                                const base::JsonValue* saved_at) {
    if (!name || !saved_at) return std::nullopt;
    const auto* name_text = name->as_string();
    const auto seconds = signed_integer(*saved_at);
    if (!name_text || !seconds) return std::nullopt;
    Info info{*name_text, std::nullopt, *seconds};
    // A missing path and a null one mean the same, but a path of another type refuses the whole
    // record.
    if (original && !original->is_null()) {
        const auto* path = original->as_string();
        if (!path) return std::nullopt;
        info.original = std::filesystem::path(*path);
    }
    return info;
}

}  // namespace

std::optional<std::string> write_info_json(const Info& info) {
    // JSON text must be UTF-8, while a native path may hold other bytes; such a name or path gives
    // no record at all.
    if (!base::is_valid_utf8(info.name)) return std::nullopt;
    base::JsonObject object;
    object.insert("name", info.name);
    if (info.original) {
        const std::string& path = info.original->native();
        if (!base::is_valid_utf8(path)) return std::nullopt;
        object.insert("original", path);
    } else {
        object.insert("original", nullptr);
    }
    object.insert("saved_at", base::JsonValue::integer(info.saved_at));
    return base::write_json(base::JsonValue(std::move(object)), base::JsonStyle::Pretty);
}

std::optional<Info> read_info_json(std::string_view text) {
    const auto value = base::parse_json_value(text, base::DuplicateKeys::Refuse);
    if (!value) return std::nullopt;
    if (const auto* object = value->as_object()) {
        return from_values(object->find("name"), object->find("original"),
                           object->find("saved_at"));
    }
    if (const auto* array = value->as_array(); array && array->size() == 3) {
        return from_values(&(*array)[0], &(*array)[1], &(*array)[2]);
    }
    return std::nullopt;
}

}  // namespace document
