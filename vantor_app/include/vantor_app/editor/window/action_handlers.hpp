#pragma once
// The handlers of the editor's actions, by action name ("vantor::Undo"): what the editor root
// binds to each action kind. Kinds whose command is not built yet have no row; the root gives
// them a listener that does nothing. Main thread.

#include <span>
#include <string_view>
#include <vector>

#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor {

// Runs on the editor inside the update that the action listener makes.
using EditorActionHandler = void (*)(EditorCx&);

struct EditorActionRow {
    // The action kind's registered name.
    std::string_view action;
    EditorActionHandler handler = nullptr;
};

class EditorActionHandlers {
  public:
    // A repeated name or a row without a handler is a fault of the program: it aborts.
    explicit EditorActionHandlers(std::vector<EditorActionRow> rows);

    // The handler of the named kind; null when it has no row.
    EditorActionHandler find(std::string_view action) const;
    // Ordered by name.
    std::span<const EditorActionRow> rows() const { return rows_; }

  private:
    std::vector<EditorActionRow> rows_;
};

// The editor's table, built once.
const EditorActionHandlers& editor_action_handlers();

}  // namespace vantor_app::editor
