#pragma once
// The rows of the editor's table for the actions of the inspector's controls (clip, title,
// effects and transition), the mixer's and the transcript's word chips: each turns its action
// into the command it carries the edit for.

#include <vector>

#include "vantor_app/editor/window/action_handlers.hpp"

namespace vantor_app::editor {

std::vector<EditorPayloadRow> inspector_action_rows();

}  // namespace vantor_app::editor
