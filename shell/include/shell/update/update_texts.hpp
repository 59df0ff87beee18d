#pragma once
// What the update check tells the user. Placeholders: {app} the display name, {version} a
// version text.

#include <cstdint>

#include "ui/i18n/catalog.hpp"

namespace shell::update {

enum class UpdateText : std::uint16_t {
    not_configured,     // "This version doesn’t check for updates."
    up_to_date,         // "{app} is up to date"
    up_to_date_detail,  // "Version {version} is the newest one."
    failed,             // "Couldn’t check for updates"
    failed_detail,      // "Check your internet connection and try again."
    ok,                 // "OK"
    available,          // "{app} {version} is available"
    last_key = available,
};

extern const ui::TextCatalog<UpdateText> update_texts;

}  // namespace shell::update
