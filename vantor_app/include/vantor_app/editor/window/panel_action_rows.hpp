#pragma once
// The editor table's rows for the panels' actions (state/panel_actions.hpp): each runs the
// command that the panel's control stands for. Main thread.

#include <vector>

#include "vantor_app/editor/window/action_handlers.hpp"

namespace vantor_app::editor {

std::vector<EditorPayloadRow> panel_action_rows();

}  // namespace vantor_app::editor
