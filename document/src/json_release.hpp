#pragma once
// Freeing a large JSON tree, such as a project's document, on the data-parallel pool.

#include "base/json_value.hpp"

namespace document {

// Frees `value`: the items of each array of at least 64 items in groups at once, the rest as
// it goes.
void release_json(base::JsonValue value);

}  // namespace document
