#pragma once
// The AI tool table as AI Connect sees it: each row's name, texts, input schema and kind.

#include <cstdint>
#include <string_view>

#include "base/json_value.hpp"

namespace shell::ai {

enum class ToolKind : uint8_t { Read = 0, Change = 1, Export = 3 };

struct ToolSpec {
    std::string_view name;
    std::string_view title;
    std::string_view description;
    // Builds the tool's input JSON Schema afresh.
    base::JsonValue (*input_schema)() = nullptr;
    ToolKind kind = ToolKind::Read;
};

}  // namespace shell::ai
