#pragma once
// The AI Connect catalogue: the menu's, the status chip's, the approval dialog's and the setup
// page's texts in the seven interface languages.

#include <cstdint>

#include "ui/i18n/catalog.hpp"

namespace shell::ai {

enum class AiText : std::uint16_t {
    title,
    turn_on,
    turn_off,
    settings,
    // The status chip.
    chip_on,
    chip_working,    // {client}
    chip_connected,  // {client}
    chip_tooltip,
    // The approval dialog.
    wants_to_do_this,  // {client}
    document,          // {name}
    and_more,          // {count}
    undo_note,
    dont_allow,
    allow_for_session,
    allow_once,
    // The setup page.
    page_note,  // {app}
    on_for_session,
    on_for_session_hint,  // {app}
    connected,            // {clients}
    waiting,
    could_not_start,  // {app}
    off,
    allowed_without_asking,
    ask_every_time,
    assistants_here,
    assistants_here_hint,  // {app}
    temporary_place,       // {app}, {prefix}
    not_found,
    not_set_up,
    set_up,
    other_folder,  // {app}
    unreadable,
    set_up_button,
    update_button,
    remove_button,
    done,         // {assistant}
    removed,      // {assistant}
    not_changed,  // {assistant}
    copied,
    other_assistants,
    other_assistants_hint,
    copy_settings,
    claude_desktop,
    codex,
};

using AiTexts = ui::TextCatalog<AiText>;
// Catalog "ai".
extern const AiTexts ai_texts;

}  // namespace shell::ai
