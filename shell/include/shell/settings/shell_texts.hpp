#pragma once
// The shell's texts of the Settings window: its title, the names of its own pages and the rows
// of the General, Appearance, Models and About pages.

#include <cstdint>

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
    model_downloaded,      // {size}
    model_not_downloaded,  // {size}
    model_download,
    model_cancel,
    model_delete,
};

// Catalog "shell".
using ShellTexts = ui::TextCatalog<ShellText>;
extern const ShellTexts shell_texts;

}  // namespace shell
