/*
 * Writes and reads the single JSON text that holds a journal's manifest, document and parts.
 * Writing joins pieces that are already JSON, without parsing them, so the caller must pass valid
 * text. Reading takes an object, or an array in the order manifest, document, parts, and moves the
 * values out of the parsed tree into a JournalState.
 */
#include "document/recovery/journal_state.hpp"

#include "base/json_write.hpp"
#include "document/container/project_json_read.hpp"
#include "document/json_form.hpp"

namespace document {
namespace {

using container::ProjectFileError;

// The levels of the state around the values it holds: itself, and "parts" around each part.
constexpr int kJournalStateLevels = 2;

std::unexpected<ProjectFileError> damaged(const std::string& reason) {
    return std::unexpected(ProjectFileError::damaged("journal state: " + reason));
}

// Moves the values out of the parsed text.
std::expected<JournalState, ProjectFileError> from_values(base::JsonValue* manifest,
                                                          base::JsonValue* document,
                                                          base::JsonValue* parts) {
    if (!manifest) return damaged(missing_field("manifest"));
    if (!document) return damaged(missing_field("document"));
    if (!manifest->as_object()) return damaged(invalid_type(*manifest, "a map"));
    // Parts that are absent or null leave `state.parts` empty, and anything else must be an
    // object. The document may be of any type at this point; only its presence is checked.
    if (parts && !parts->is_null() && !parts->as_object()) {
        return damaged(invalid_type(*parts, "a map"));
    }
    JournalState state{std::move(*manifest), std::move(*document), std::nullopt};
    if (parts && !parts->is_null()) state.parts = std::move(*parts->as_object());
    return state;
}

// The state with the document written by `write_document(text)`, which adds about
// `document_size` bytes.
template <class WriteDocument>
std::string state_text(std::string_view manifest, std::size_t document_size,
                       WriteDocument write_document, std::span<const JournalPart> parts) {
    // An estimate for the reservation only. The fixed pieces take 12 + 12 + 10 + 2 = 36
    // characters, which fit in the 40, and each part adds two quotes, a colon and a comma. Names
    // that need escaping may exceed it, and the string then simply grows.
    std::size_t size = manifest.size() + document_size + 40;
    for (const JournalPart& part : parts) size += part.name.size() + part.json.size() + 4;
    std::string text;
    text.reserve(size);
    text += R"({"manifest":)";
    text += manifest;
    text += R"(,"document":)";
    write_document(text);
    text += R"(,"parts":{)";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // The comma goes before every part but the first: "a" with 1 and "b" with 2 give
        // {"a":1,"b":2}, and an empty list gives {}. Names are escaped, while the part texts go in
        // unchanged.
        if (i > 0) text += ',';
        base::append_json_string(text, parts[i].name);
        text += ':';
        text += parts[i].json;
    }
    text += "}}";
    return text;
}

}  // namespace

std::string journal_state_text(std::string_view manifest, std::string_view document,
                               std::span<const JournalPart> parts) {
    return state_text(
        manifest, document.size(), [&](std::string& text) { text += document; }, parts);
}

std::string journal_state_text_of_value(std::string_view manifest,
                                        const base::JsonValue& document,
                                        std::span<const JournalPart> parts) {
    // The size is passed as 0 because the document's length is unknown until it is written.
    // Appending it directly to the text avoids a second string of the whole document.
    return state_text(
        manifest, 0, [&](std::string& text) { base::append_json(text, document); }, parts);
}

std::expected<JournalState, ProjectFileError> read_journal_state(std::string_view text) {
    // The state and its "parts" object wrap the values, each of which the project file's own
    // checks read again by itself.
    auto value = container::read_project_json(text, "journal state", base::DuplicateKeys::Refuse,
                                              kJournalStateLevels + base::kJsonDepth);
    if (!value) return std::unexpected(std::move(value).error());
    if (auto* object = value->as_object()) {
        // These pointers lead into `value`, which must stay alive until from_values has moved the
        // contents out.
        return from_values(object->find("manifest"), object->find("document"),
                           object->find("parts"));
    }
    if (auto* array = value->as_array()) {
        // Two elements mean a state without parts, three include them; one or four are refused
        // before any element is touched.
        if (array->size() < 2 || array->size() > 3) {
            return damaged(invalid_length(array->size(), "struct State with 3 elements"));
        }
        return from_values(&(*array)[0], &(*array)[1], array->size() == 3 ? &(*array)[2] : nullptr);
    }
    return damaged(invalid_type(*value, "struct State"));
}

}  // namespace document
