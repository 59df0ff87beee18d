#pragma once
// The handlers of the editor's actions, by action kind (vantor::Undo): what the editor root
// binds to each kind. A row names its kind as a type, so a kind that does not exist does not
// build; every kind has its row, and the root aborts on binding one that has none. Main thread.

#include <span>
#include <vector>

#include "platform/ui/type_id.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor {

// Runs on the editor inside the update that the action listener makes.
using EditorActionHandler = void (*)(EditorCx&);

struct EditorActionRow {
    platform::ui::TypeId action;
    EditorActionHandler handler = nullptr;
};

// The row of kind A.
template <class A>
EditorActionRow handles(EditorActionHandler handler) {
    return {platform::ui::type_id<A>(), handler};
}

class EditorActionHandlers {
  public:
    // A repeated kind or a row without a handler is a fault of the program: it aborts.
    explicit EditorActionHandlers(std::vector<EditorActionRow> rows);

    // The handler of the kind; null when it has no row.
    EditorActionHandler find(platform::ui::TypeId action) const;
    template <class A>
    EditorActionHandler find() const {
        return find(platform::ui::type_id<A>());
    }
    // Ordered by kind.
    std::span<const EditorActionRow> rows() const { return rows_; }

  private:
    std::vector<EditorActionRow> rows_;
};

// The editor's table, built once.
const EditorActionHandlers& editor_action_handlers();

}  // namespace vantor_app::editor
