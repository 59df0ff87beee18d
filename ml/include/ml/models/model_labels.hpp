#pragma once
// What the interface shows of a model: its localised name and description, and size texts.
// Any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ui/i18n/language.hpp"

namespace ml::models {

struct ModelLabel {
    std::string_view name;
    std::string_view description;
};

// "Translation Hungarian → German" for "translate-hu-de" (each such name is made once and kept
// for the program's life); the table's texts for the known ids; the picture model runtime's
// for any other id.
ModelLabel model_display_name(std::string_view id, ui::UiLanguage language = ui::ui_language());

// The template with "{from}" and "{to}" filled with the language names of a translation id
// ("translate-" then a source code, "-", a target code that may hold more "-"); each text is
// made once and kept for the program's life. None for other ids.
std::optional<std::string_view> make_translation_label(std::string_view id,
                                                       std::string_view template_text,
                                                       ui::UiLanguage language = ui::ui_language());

// The title of the download question: "Download the quick speech model?" for "speech-base",
// the translation title for translation ids, the picture model runtime's for any other id.
std::string_view download_prompt_title(std::string_view id,
                                       ui::UiLanguage language = ui::ui_language());

// The name of a translation language code; "English" for any code not known.
std::string_view translation_language_name(std::string_view code,
                                           ui::UiLanguage language = ui::ui_language());

// "148 MB" below 10^9 bytes (whole megabytes, at least 1); "1.5 GB" from 10^9 bytes, one
// decimal, a comma in place of the point outside English.
std::string format_model_size(std::uint64_t bytes, ui::UiLanguage language = ui::ui_language());

}  // namespace ml::models
