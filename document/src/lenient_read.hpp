#pragma once
// How the readers of records kept as JSON inside other records treat a part they cannot read.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "base/json_value.hpp"

namespace document {

enum class Unreadable : bool {
    // The whole record falls back to its defaults.
    SpoilsRecord,
    // Only that part is dropped (or takes its default); the rest is kept. Edits start from this
    // form so that writing the record back loses nothing that could be read.
    DropsPart,
};

// Reads a record stored as an object (its keys by exact name, other keys ignored) or as an
// array of at most keys.size() values in field order. `field(i, value)` reads field i and says
// whether it could. Gives the fields met as bits (bit i: field i), or nothing when the value is
// neither form, or, under SpoilsRecord, when a field failed or the array is too long.
template <class Field>
std::optional<uint32_t> read_lenient_fields(const base::JsonValue& v,
                                            std::span<const std::string_view> keys, Unreadable mode,
                                            Field&& field) {
    const bool spoil = mode == Unreadable::SpoilsRecord;
    uint32_t seen = 0;
    if (const auto* object = v.as_object()) {
        for (const auto& entry : *object) {
            for (std::size_t i = 0; i < keys.size(); ++i) {
                if (keys[i] != entry.key) continue;
                if (field(i, entry.value))
                    seen |= uint32_t(1) << i;
                else if (spoil)
                    return std::nullopt;
            }
        }
        return seen;
    }
    const auto* array = v.as_array();
    if (!array || (spoil && array->size() > keys.size())) return std::nullopt;
    for (std::size_t i = 0; i < array->size() && i < keys.size(); ++i) {
        if (field(i, (*array)[i]))
            seen |= uint32_t(1) << i;
        else if (spoil)
            return std::nullopt;
    }
    return seen;
}

}  // namespace document
