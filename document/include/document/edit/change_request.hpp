#pragma once
// What an AI tool asks the user to allow before it changes the project.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace document::edit {

struct ChangeRequest {
    // Further rows below the summary and the document line.
    std::vector<std::string> lines;
    // The entries of the preview box; the first 12 are shown.
    std::vector<std::string> preview;
    // One line, localised and filled in.
    std::string summary;
    // The document the change applies to; present and empty for a document without a name.
    std::optional<std::string> document_name;
    // The change can be undone afterwards.
    bool undoable = true;

    // No lines, no preview, undoable.
    static ChangeRequest make(std::string summary, std::string_view document_name);
};

}  // namespace document::edit
