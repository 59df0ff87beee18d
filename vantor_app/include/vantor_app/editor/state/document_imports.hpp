#pragma once
// The imports that the document's life starts (files opened or dropped, a timeline file, a new
// project's first Import), handed to documents/ as an application global so that it stands
// below the commands that do them. The window layer installs the commands' own when the
// editor's root is made; without them an import ends the program ("no global of type"). Main
// thread, inside an update of the editor.

#include <filesystem>
#include <optional>
#include <vector>

#include "platform/ui/app.hpp"
#include "vantor_app/editor/state/timeline/timeline_hits.hpp"

namespace vantor_app::editor {

class EditorCx;

// Each member is the commands/ function of the same name; its header says what it does.
struct DocumentImports {
    // commands/media_import.hpp.
    void (*import_paths)(EditorCx&, std::vector<std::filesystem::path>, bool place,
                         std::optional<TimelineDropPoint> aimed);
    // commands/import_relink.hpp: the Import panel.
    void (*import_media)(EditorCx&);
    // commands/interchange_commands.hpp.
    void (*import_timeline)(EditorCx&, const std::filesystem::path&);
};

// The installed imports.
inline const DocumentImports& document_imports(platform::ui::App& app) {
    return app.global<DocumentImports>();
}

}  // namespace vantor_app::editor
