#pragma once
// The export tool in the editor: the save panel with a proposed folder and name, the path's
// extension made the choice's, a question before replacing a file the user did not name, and
// the export queued for the document that is still in view; and the reply when it ends.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/app.hpp"
#include "platform/ui/platform.hpp"
#include "shell/ai/tools.hpp"
#include "vantor_app/ai/ai_editor.hpp"
#include "vantor_app/ai/export_choices.hpp"

namespace vantor_app::ai {

struct ExportChange {
    const ExportChoice* choice = nullptr;
    // Burn the captions into the picture.
    bool captions = false;
};

// The folder the save panel opens in: the project file's folder, else the desktop's `standard`
// folder, else the temporary folder.
std::filesystem::path export_start_folder(
    const std::optional<std::filesystem::path>& file, const platform::ui::Platform& platform,
    platform::ui::StandardFolder standard = platform::ui::StandardFolder::Videos);

// "{stem}.{extension}": the stem of the name's last component (before its last dot, unless that
// is its first character), with invalid bytes replaced; `fallback` for a name without one.
std::string suggested_export_name(std::string_view document_name, std::string_view extension,
                                  std::string_view fallback = "export");

// Something is at the path, a dangling link included.
bool path_taken(const std::filesystem::path& path);

// "“{file}” already exists. Replace it?" with Replace (0) and Cancel.
platform::ui::PromptRequest replace_file_question(const std::filesystem::path& path);

// The path with its last extension replaced by `extension`, or with it appended.
std::filesystem::path with_export_extension(std::filesystem::path path, std::string_view extension);

// In view: opens the save panel and leaves the rest to a task that waits for it; otherwise
// `failed` with the not-in-view text.
void apply_ai_export(const ExportChange& change, std::optional<document::edit::DocumentId> document,
                     shell::ai::PendingAiRequest request, AiEditor& editor, platform::ui::App& app,
                     std::shared_ptr<EditorLink> link);

// The export as the session runs it once allowed; `cancelled` when the editor is gone.
shell::ai::ChangeAction box_ai_export(std::shared_ptr<EditorLink> link,
                                      std::optional<document::edit::DocumentId> document,
                                      ExportChange change);

// How a queued export ended.
struct ExportEnd {
    enum class Kind { Finished, Failed, Cancelled };
    Kind kind = Kind::Finished;
    std::filesystem::path output;
    // Why it failed.
    std::string error;
};

// Answers the request an export kept: "Exported {file}.", or `failed` with "The export failed:
// {error}" or "The export was cancelled.".
void finish_ai_export(const shell::ai::PendingAiRequest& request, const ExportEnd& end);

}  // namespace vantor_app::ai
