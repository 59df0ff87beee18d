#pragma once
// The question a save panel's task asks when the name it adjusted (a new extension) names
// another file that exists. Main thread only.

#include <filesystem>

#include "platform/ui/async_app.hpp"
#include "platform/ui/task.hpp"
#include "vantor_app/editor/state/continuations.hpp"

namespace vantor_app::editor {

// True when `path` may be written: it is the chosen path, nothing is there, or the user answers
// Replace to "“{file}” already exists. Replace it?" in the editor's window. False for Cancel, a
// dismissed question or a gone editor or window.
platform::ui::Task<bool> may_replace(platform::ui::AsyncApp async, EditorWindowGlobal target,
                                     std::filesystem::path chosen, std::filesystem::path path);

}  // namespace vantor_app::editor
