#pragma once
// The shell's texts of the Settings window (its title, the names of its own pages and the rows
// of the General, Appearance, Models and About pages) and the start screen's shared words.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "ui/i18n/catalog.hpp"

namespace shell {

enum class ShellText : std::uint16_t {
    settings,
    general,
    appearance,
    about,
    ai_connect,
    on_device_models,
    language,
    language_hint,
    same_as_system,  // {language}
    when_app_starts,
    show_start_screen,
    open_last_document,
    recent_documents,
    recent_documents_hint,
    dont_keep,
    clear,
    start_in,
    start_in_hint,
    simple,
    advanced,
    show_guides,
    replay_welcome,
    replay_welcome_hint,
    show_tour,
    colour_scheme,
    system,
    light,
    dark,
    reduce_motion,
    reduce_motion_hint,
    version,  // {version}
    support,
    write_to_us,
    check_updates_auto,
    check_updates_hint,
    check_now,
    checking,
    log_files,
    log_files_hint,
    open_folder,
    acknowledgements,
    acknowledgement,  // {project}, {licence}
    translation_models,
    model_downloading,  // {n}
    model_not_available,
    model_not_in_build,
    model_downloaded,      // {size}
    model_not_downloaded,  // {size}
    model_download,
    model_cancel,
    model_delete,
    // The start screen's.
    tools,
    today,           // {time}
    yesterday,       // {time}
    months,          // twelve short names, comma-separated
    day_month,       // {day}, {month}
    day_month_year,  // {day}, {month}, {year}
};

// Catalog "shell".
using ShellTexts = ui::TextCatalog<ShellText>;
extern const ShellTexts shell_texts;

// Each interface language named in itself, the same in every interface language.
inline constexpr std::array<std::string_view, 7> kLanguageOwnNames{
    "English", "Deutsch", "Français", "Español", "Magyar", "Slovenčina", "Română"};

// "Same as system ({language})" in the interface language, naming the system's language in
// itself.
std::string same_as_system_label();

}  // namespace shell
