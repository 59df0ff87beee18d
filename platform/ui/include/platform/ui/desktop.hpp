#pragma once
// The desktop services an application asks for: file panels whose answers come later, and
// bringing the application forward or hiding it. The clipboard, opening URLs, revealing
// files and the system state queries are the platform's own (App::platform()).

#include <filesystem>
#include <string>

#include "platform/ui/app.hpp"
#include "platform/ui/pending.hpp"
#include "platform/ui/platform.hpp"

namespace platform::ui {

// Shows the open panel. The answer is the chosen paths, none when the user cancelled, or
// "app released" when the application went before an answer.
Pending<PathsAnswer> prompt_for_paths(App& app, const PathPromptOptions& options);
// Shows the save panel in the folder with the suggested file name.
Pending<NewPathAnswer> prompt_for_new_path(App& app, const std::filesystem::path& directory,
                                           const std::string& suggested_name);

// Brings the active window (else the first) forward. The desktop may refuse to move focus
// from another application (Wayland without an activation token), whatever is asked.
void activate(App& app, bool ignoring_other_apps);
// Hiding the application minimises its windows; showing everything again restores and
// activates them.
// Other applications are the desktop's: hide_other_apps does nothing.
void hide(App& app);
void hide_other_apps(App& app);
void unhide_all(App& app);

}  // namespace platform::ui
