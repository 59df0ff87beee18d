#pragma once
// The answer of an open panel handed to the editor: what the user chose, run on the editor in
// its window. Main thread only.

#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/ui/fn.hpp"
#include "platform/ui/pending.hpp"
#include "platform/ui/platform.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor {

using ChosenPaths = platform::ui::Fn<void(EditorCx&, std::vector<std::filesystem::path>)>;

// Once the user chose at least one path, body(cx, paths) runs on the editor as the
// continuation `name` (a text that lives as long as the program); a cancelled or failed panel
// ends silently, as does a gone editor.
void after_paths_chosen(EditorCx& cx, std::string_view name,
                        platform::ui::Pending<platform::ui::PathsAnswer> panel, ChosenPaths body);

}  // namespace vantor_app::editor
