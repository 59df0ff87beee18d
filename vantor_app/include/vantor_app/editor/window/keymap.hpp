#pragma once
// The editor's 77 key bindings, in the order they are installed. The 17 in "VantorEditor"
// hold anywhere in the editor window; the 60 in "VantorArea" only while the timeline area or
// something inside it has the focus.

#include <string_view>
#include <vector>

#include "platform/ui/keymap.hpp"

namespace vantor_app::editor {

inline constexpr std::string_view editor_key_context = "VantorEditor";
inline constexpr std::string_view area_key_context = "VantorArea";

// Builds the bindings; installs and reads nothing.
std::vector<platform::ui::KeyBinding> install_editor_keymap();

}  // namespace vantor_app::editor
