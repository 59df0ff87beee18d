#pragma once
// The failures of the timeline edit operations, their localised messages, and the result forms
// the operations return.

#include <cstdint>
#include <expected>
#include <string_view>
#include <vector>

#include "ui/i18n/language.hpp"

namespace document::edit {

// One byte each; the position is the code.
enum class EditError : uint8_t {
    NoClipAtPlayhead,
    NoEditNear,
    Locked,
    NoRoom,
    NotInClip,
    NeedsVideoClip,
    NeedsInOut,
    NoSource,
    Nothing,
    MissingMedia,
};

inline constexpr uint8_t edit_error_count = 10;

using ClipId = uint64_t;
using TrackId = uint64_t;
// The project's `next_id`: the largest identifier handed out so far.
using IdCounter = uint64_t;

using EditStatus = std::expected<void, EditError>;
using IdResult = std::expected<ClipId, EditError>;
using IdsResult = std::expected<std::vector<ClipId>, EditError>;

// The next identifier: counter + 1, which the counter then holds.
inline uint64_t fresh_id(IdCounter& counter) {
    return ++counter;
}

// The message shown to the user, in the current interface language or the given one.
std::string_view edit_error_message(EditError error);
std::string_view edit_error_message(EditError error, ui::UiLanguage language);

// The variant's name ("NoClipAtPlayhead"), for logs and reports.
std::string_view edit_error_name(EditError error);

}  // namespace document::edit
