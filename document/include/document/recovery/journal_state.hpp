#pragma once
// "state.json", the commit record of an autosave journal: one compact JSON object with the
// compact manifest under "manifest", the document value under "document" and the parts, by
// name in byte order, under "parts".

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/json_value.hpp"
#include "document/container/project_file_error.hpp"

namespace document {

// One part: its name and its value as compact JSON text.
struct JournalPart {
    std::string_view name;
    std::string_view json;
};

// {"manifest":<manifest>,"document":<document>,"parts":{"<name>":<json>,...}} from texts that
// are already compact JSON; the part names are written as JSON strings.
std::string journal_state_text(std::string_view manifest, std::string_view document,
                               std::span<const JournalPart> parts);
// The same with the document value written as compact JSON straight into the text.
std::string journal_state_text_of_value(std::string_view manifest,
                                        const base::JsonValue& document,
                                        std::span<const JournalPart> parts);

struct JournalState {
    base::JsonValue manifest;
    base::JsonValue document;
    // None when the key is absent or null.
    std::optional<base::JsonObject> parts;
};

// Reads a state: an object with "manifest" (an object) and "document" (any value) required and
// "parts" (an object or null) optional, other keys skipped, or the same values as an array of
// two or three in that order; nothing but white space after it. A repeated key anywhere
// refuses the text. The manifest, the document and each part may nest as deeply as a project
// file's entries, counted from their own roots. Damaged "journal state: {}" with the JSON
// reader's text; a state too dense or too large to parse is refused as read_project_json says,
// for "journal state".
std::expected<JournalState, container::ProjectFileError> read_journal_state(std::string_view text);

}  // namespace document
