#pragma once
// The editor's handler of the action kind registered under a name ("vantor::Undo"), for tests
// whose tables name kinds as the menus and the key map do; null when there is none.

#include <string_view>

#include "platform/ui/action.hpp"
#include "vantor_app/editor/window/action_handlers.hpp"

namespace vantor_app::editor::testing {

inline EditorActionHandler handler_named(std::string_view name) {
    const platform::ui::ActionDescriptor* kind = platform::ui::action_registry().find(name);
    return kind ? editor_action_handlers().find(kind->type) : nullptr;
}

}  // namespace vantor_app::editor::testing
