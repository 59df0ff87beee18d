#pragma once
// The project commands that the editor window's start-up, close request, quit, drops and
// Close Document run, supplied by the open, save and unsaved-changes code. Until one is
// installed the editor falls back as each member says.

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/ui/fn.hpp"
#include "vantor_app/editor/state/editor.hpp"

namespace vantor_app::editor {

class EditorCx;

using EditorThen = platform::ui::Fn<void(EditorCx&)>;

class DocumentCommands {
  public:
    virtual ~DocumentCommands() = default;
    // Opens a project file as a tab (or activates its tab), or imports media.
    virtual void open_path(EditorCx& cx, const std::filesystem::path& path) = 0;
    // Opens the demo project.
    virtual void open_demo(EditorCx& cx) = 0;
    // Asks about each unsettled tab, the first skipped one excepted, then runs `then` once
    // every tab is settled.
    virtual void confirm_unsaved_then(EditorCx& cx, std::vector<DocumentId> skip,
                                      EditorThen then) = 0;
    // Closes the tab, asking first when it is unsettled.
    virtual void close_tab_asking(EditorCx& cx, DocumentId id) = 0;
};

// The installed commands, an application global.
struct DocumentCommandsGlobal {
    std::shared_ptr<DocumentCommands> commands;
};

// The installed commands, or null.
DocumentCommands* document_commands(platform::ui::App& app);

}  // namespace vantor_app::editor
