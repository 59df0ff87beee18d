#pragma once
// The JSON forms of document field values: the readers with their error texts, the record
// walker shared by every record reader, and the small writers.

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json_value.hpp"
#include "base/time.hpp"
#include "document/shared.hpp"

namespace document {

// A record reader's result: the value or one error text.
template <class T>
using ReadResult = std::expected<T, std::string>;

// How a value is named in reading errors: "unit value", "boolean `true`", "integer `-5`",
// "floating point `1.5`", "string \"x\"", "sequence", "map".
std::string found_text(const base::JsonValue& v);

std::string invalid_type(const base::JsonValue& found, std::string_view expected);
std::string invalid_value(const base::JsonValue& found, std::string_view expected);
std::string invalid_length(std::size_t length, std::string_view expected);
std::string missing_field(std::string_view key);
// "unknown variant `x`, expected `a`", "... `a` or `b`", "... one of `a`, `b`, `c`".
std::string unknown_variant(std::string_view spelling, std::span<const std::string_view> expected);

ReadResult<uint64_t> read_u64(const base::JsonValue& v);
ReadResult<uint32_t> read_u32(const base::JsonValue& v);
ReadResult<int64_t> read_i64(const base::JsonValue& v);
ReadResult<double> read_f64(const base::JsonValue& v);
// Any number, rounded to the nearest single-precision value.
ReadResult<float> read_f32(const base::JsonValue& v);
// Any number, held within the finite single-precision range before rounding, so that it is
// written back as a number.
ReadResult<float> read_finite_f32(const base::JsonValue& v);
ReadResult<bool> read_bool(const base::JsonValue& v);
ReadResult<std::string> read_string(const base::JsonValue& v);
// A string, or null for none.
ReadResult<std::optional<std::string>> read_optional_string(const base::JsonValue& v);
// A string that parse_time accepts; its failure reads "could not parse: ...".
ReadResult<base::Time> read_time(const base::JsonValue& v);
// The array itself, or the invalid-type error expecting "a sequence".
ReadResult<const base::JsonArray*> read_array(const base::JsonValue& v);
// The object itself, or the invalid-type error expecting "a map".
ReadResult<const base::JsonObject*> read_map(const base::JsonValue& v);

// An enumeration value without data: its spelling as a string, or an object whose single key
// is the spelling and whose value is null. Gives the spelling's position.
ReadResult<std::size_t> read_unit_variant(const base::JsonValue& v,
                                          std::span<const std::string_view> spellings);

template <class Enum>
ReadResult<Enum> read_enum(const base::JsonValue& v, std::span<const std::string_view> spellings) {
    auto i = read_unit_variant(v, spellings);
    if (!i) return std::unexpected(std::move(i.error()));
    return static_cast<Enum>(*i);
}

// Every element read by `read_one`, stopping at the first error.
template <class T, class ReadOne>
ReadResult<std::vector<T>> read_list(const base::JsonValue& v, ReadOne&& read_one) {
    auto array = read_array(v);
    if (!array) return std::unexpected(std::move(array.error()));
    std::vector<T> out;
    out.reserve((*array)->size());
    for (const auto& item : **array) {
        auto r = read_one(item);
        if (!r) return std::unexpected(std::move(r.error()));
        out.push_back(std::move(*r));
    }
    return out;
}

// New shared records, one per element, read by `read_one`.
template <class T, class ReadOne>
ReadResult<std::vector<Shared<T>>> read_shared_records(const base::JsonValue& v,
                                                       ReadOne&& read_one) {
    auto array = read_array(v);
    if (!array) return std::unexpected(std::move(array.error()));
    std::vector<Shared<T>> items;
    items.reserve((*array)->size());
    for (const auto& item : **array) {
        auto r = read_one(item);
        if (!r) return std::unexpected(std::move(r.error()));
        items.push_back(share(std::move(*r)));
    }
    return items;
}

// The same records as a new shared list.
template <class T, class ReadOne>
ReadResult<SharedList<T>> read_shared_list(const base::JsonValue& v, ReadOne&& read_one) {
    auto items = read_shared_records<T>(v, std::forward<ReadOne>(read_one));
    if (!items) return std::unexpected(std::move(items.error()));
    return share(std::move(*items));
}

// An array of exactly N values, each read by `read_one`; the errors expect "an array of length
// N", or "fewer elements in array" for a longer one.
template <std::size_t N, class T, class ReadOne>
ReadResult<std::array<T, N>> read_fixed_array(const base::JsonValue& v, ReadOne&& read_one) {
    const std::string expected = "an array of length " + std::to_string(N);
    const auto* array = v.as_array();
    if (!array) return std::unexpected(invalid_type(v, expected));
    std::array<T, N> out{};
    for (std::size_t i = 0; i < N && i < array->size(); ++i) {
        auto r = read_one((*array)[i]);
        if (!r) return std::unexpected(std::move(r.error()));
        out[i] = *r;
    }
    if (array->size() < N) return std::unexpected(invalid_length(array->size(), expected));
    if (array->size() > N)
        return std::unexpected(invalid_length(array->size(), "fewer elements in array"));
    return out;
}

// Stores a read field, or passes its error on.
template <class T, class U>
ReadResult<void> assign(T& field, ReadResult<U> r) {
    if (!r) return std::unexpected(std::move(r.error()));
    field = std::move(*r);
    return {};
}

// The fields of a record in declaration order (no key twice), the required ones, and whether
// the record is also read from an array of its field values.
struct RecordShape {
    std::string_view name;  // named "struct <name>" in errors
    std::span<const std::string_view> keys;
    uint32_t required;  // bit i set: keys[i] is required
    bool array_form;
};

namespace detail {
ReadResult<void> check_required(const RecordShape& shape, uint32_t seen);
ReadResult<void> check_array_length(const RecordShape& shape, std::size_t length);
std::string not_a_record(const base::JsonValue& v, const RecordShape& shape);
}  // namespace detail

// Reads a record: the object's keys in document order, each own key by
// `read_field(index, value)`, every other key into `extras` (skipped when null); then the
// first absent required key is the missing-field error. In the array form element i is field
// i; too few elements for the required fields or more than the fields are invalid lengths.
// Fields not met keep the values the caller set before.
template <class ReadField>
ReadResult<void> read_record(const base::JsonValue& v, const RecordShape& shape,
                             base::JsonObject* extras, ReadField&& read_field) {
    if (const auto* object = v.as_object()) {
        uint32_t seen = 0;
        // Written records hold their keys in declaration order: the key after the last one met
        // is tried first.
        std::size_t next = 0;
        for (const auto& entry : *object) {
            std::size_t i = next;
            if (i >= shape.keys.size() || shape.keys[i] != entry.key) {
                i = 0;
                while (i < shape.keys.size() && shape.keys[i] != entry.key) ++i;
            }
            if (i == shape.keys.size()) {
                if (extras) extras->insert(entry.key, entry.value);
                continue;
            }
            next = i + 1;
            seen |= uint32_t(1) << i;
            if (auto r = read_field(i, entry.value); !r) return r;
        }
        return detail::check_required(shape, seen);
    }
    const auto* array = v.as_array();
    if (!array || !shape.array_form) return std::unexpected(detail::not_a_record(v, shape));
    const std::size_t n = std::min(array->size(), shape.keys.size());
    for (std::size_t i = 0; i < n; ++i)
        if (auto r = read_field(i, (*array)[i]); !r) return r;
    return detail::check_array_length(shape, array->size());
}

base::JsonValue time_json(base::Time t);
// Each entry inserted after the record's own keys; an entry whose key is present replaces
// that value in its place.
void append_extras(base::JsonObject& out, const base::JsonObject& extras);

}  // namespace document
