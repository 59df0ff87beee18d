/*
 * Walks a JSON tree down to its large arrays and overwrites their items with empty values on
 * several threads, so that those subtrees are gone before the tree itself is destroyed.
 */
#include "json_release.hpp"

#include <tbb/parallel_for.h>

namespace document {
namespace {

using base::JsonValue;

constexpr std::size_t parallel_items = 64;
constexpr std::size_t items_per_group = 32;

void empty(JsonValue& value) {
    if (auto* items = value.as_array()) {
        if (items->size() < parallel_items) {
            for (JsonValue& item : *items) empty(item);
            return;
        }
        // Rounds up, and the bounds below then share the items out without gap or overlap: 70
        // items make 3 groups, covering 0 to 22, 23 to 45 and 46 to 69.
        const std::size_t groups = (items->size() + items_per_group - 1) / items_per_group;
        tbb::parallel_for(std::size_t{0}, groups, [&](std::size_t g) {
            const std::size_t to = items->size() * (g + 1) / groups;
            for (std::size_t i = items->size() * g / groups; i < to; ++i) (*items)[i] = JsonValue();
        });
    } else if (auto* object = value.as_object()) {
        // The entries belong to `value`, which is not const.
        for (const base::JsonEntry& entry : *object) empty(const_cast<JsonValue&>(entry.value));
    }
}

}  // namespace

void release_json(JsonValue value) {
    empty(value);
}

}  // namespace document
