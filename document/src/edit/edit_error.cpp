/*
 * Turns a refused edit into a message for people or into a fixed name, both read from one table
 * indexed by the error's numeric value. A new error needs its row at the same position as its
 * enumerator, because a misplaced row gives other errors the wrong text.
 */
#include "document/edit/edit_error.hpp"

#include <array>

#include "ui/i18n/app_texts.hpp"

namespace document::edit {
namespace {

struct ErrorText {
    std::string_view name;
    ui::AppText message;
};

// In code order.
constexpr std::array<ErrorText, edit_error_count> error_texts{{
    {"NoClipAtPlayhead", ui::AppText::no_clip_at_playhead},
    {"NoEditNear", ui::AppText::no_cut_near_playhead},
    {"Locked", ui::AppText::track_locked},
    {"NoRoom", ui::AppText::no_room},
    {"NotInClip", ui::AppText::playhead_outside_clip},
    {"NeedsVideoClip", ui::AppText::select_video_clip_first},
    {"NeedsInOut", ui::AppText::set_in_out_first},
    {"NoSource", ui::AppText::open_source_first},
    {"Nothing", ui::AppText::nothing_to_change},
    {"MissingMedia", ui::AppText::clip_media_missing},
}};

// There is no bounds check, so the error's value must be below edit_error_count.
const ErrorText& row(EditError error) {
    return error_texts[static_cast<std::size_t>(error)];
}

}  // namespace

std::string_view edit_error_message(EditError error) {
    return ui::app_texts(row(error).message);
}

std::string_view edit_error_message(EditError error, ui::UiLanguage language) {
    return ui::app_texts.text(row(error).message, language);
}

std::string_view edit_error_name(EditError error) {
    return row(error).name;
}

}  // namespace document::edit
