#pragma once
// The AI tool executor: answers one call against a snapshot of the document in view. Read
// tools answer at once; changing tools check their values and give the change that the user is
// asked to allow. Nothing here changes the project. Main thread only.

#include <cstddef>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/json_value.hpp"
#include "document/edit/editor_access.hpp"
#include "document/project.hpp"
#include "media/export_preset.hpp"
#include "platform/ui/app.hpp"
#include "shell/ai/tools.hpp"
#include "vantor_app/ai/ai_editor.hpp"

namespace vantor_app::ai {

inline constexpr std::string_view kNoWindowMessage = "The app's window is not open.";
inline constexpr std::string_view kNoDocumentMessage =
    "Nothing is open. Ask the user to open or start a video project.";

struct OpenProjectRow {
    std::string name;
    bool unsaved = false;
};

// What a call sees of the editor, taken once at its start.
struct ViewSnapshot {
    // The document in view.
    std::optional<document::edit::DocumentId> document;
    std::string name;
    // A copy of the current step's project, sharing its records.
    std::optional<document::Project> project;
    base::Time playhead;
    std::size_t missing_media = 0;
    // Every open document in tab order.
    std::vector<OpenProjectRow> projects;
};

ViewSnapshot take_view_snapshot(AiEditor& editor);

// A copy of the snapshot project's sequence in view, or `no_document`.
std::expected<document::Sequence, shell::ai::ToolError> sequence_in_view(
    const std::optional<document::Project>& project);

// Runs one call of a row of TOOLS with its arguments: the editor through the link global
// ("failed" "The app's window is not open." without it), the snapshot, the arguments read into
// the tool's record, the sequence in view for every tool but app_status, then the tool. The
// export tool accepts only choices that `encoders` can make.
shell::ai::ToolOutcome execute_ai_tool(const shell::ai::ToolSpec& tool, const base::JsonValue& args,
                                       platform::ui::App& app,
                                       const media::ExportEncoders& encoders);

}  // namespace vantor_app::ai
