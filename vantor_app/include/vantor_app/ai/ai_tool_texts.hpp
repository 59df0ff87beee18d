#pragma once
// The AI tools' own texts for the user, in the seven interface languages.

#include <cstdint>

#include "ui/i18n/catalog.hpp"

namespace vantor_app::ai {

enum class AiToolText : std::uint16_t {
    replace_existing_file,  // {file}
    replace,
};

// Catalog "ai_tools".
extern const ui::TextCatalog<AiToolText> ai_tool_texts;

}  // namespace vantor_app::ai
