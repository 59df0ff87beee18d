#pragma once
// The interface texts of opening and preparing project files.

#include <cstdint>

#include "ui/i18n/catalog.hpp"

namespace document::container {

enum class ProjectText : std::uint8_t {
    open_damaged,
    open_newer,
    open_other_app,
    open_too_large,
    demo_title,
    last_key = demo_title,
};

extern const ui::TextCatalog<ProjectText> project_texts;

}  // namespace document::container
