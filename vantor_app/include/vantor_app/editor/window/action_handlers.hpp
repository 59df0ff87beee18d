#pragma once
// The handlers of the editor's actions, by action kind (vantor::Undo): what the editor root
// binds to each kind. A row names its kind as a type, so a kind that does not exist does not
// build; every kind has its row, and the root aborts on binding one that has none. The kinds
// that carry a control's edit (state/control_actions.hpp) have rows of their own, whose handler
// reads the action. Main thread.

#include <functional>
#include <span>
#include <vector>

#include "platform/ui/action.hpp"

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

// Runs on the editor with the action, inside the update that the action listener makes.
using EditorPayloadHandler = std::function<void(EditorCx&, const platform::ui::Action&)>;

struct EditorPayloadRow {
    platform::ui::TypeId action;
    EditorPayloadHandler handler;
};

// The row of kind A, whose handler takes the action as an A.
template <class A, class Handler>
EditorPayloadRow handles_payload(Handler handler) {
    return {platform::ui::type_id<A>(),
            [handler = std::move(handler)](EditorCx& cx, const platform::ui::Action& action) {
                handler(cx, static_cast<const A&>(action));
            }};
}

class EditorActionHandlers {
  public:
    // A repeated kind or a row without a handler is a fault of the program: it aborts.
    explicit EditorActionHandlers(std::vector<EditorActionRow> rows,
                                  std::vector<EditorPayloadRow> payload_rows = {});

    // The handler of the kind; null when it has no row.
    EditorActionHandler find(platform::ui::TypeId action) const;
    template <class A>
    EditorActionHandler find() const {
        return find(platform::ui::type_id<A>());
    }
    // Ordered by kind.
    std::span<const EditorActionRow> rows() const { return rows_; }

    // The handler of a kind that carries a control's edit; null when it has no row.
    const EditorPayloadHandler* find_payload(platform::ui::TypeId action) const;
    // Ordered by kind.
    std::span<const EditorPayloadRow> payload_rows() const { return payload_rows_; }

  private:
    std::vector<EditorActionRow> rows_;
    std::vector<EditorPayloadRow> payload_rows_;
};

// The editor's table, built once.
const EditorActionHandlers& editor_action_handlers();

}  // namespace vantor_app::editor
