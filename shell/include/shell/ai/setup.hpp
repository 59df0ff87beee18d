#pragma once
// What stands behind the AI Connect setup page: the program's server entry, the check that it
// does not run from a temporary place, the assistants' statuses (checked at most every three
// seconds), Set Up, Update and Remove, and the settings text for other assistants.

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/app.hpp"
#include "shell/ai/assistant_config.hpp"
#include "shell/ai/assistant_status.hpp"
#include "shell/ai/session.hpp"

namespace shell::ai {

inline constexpr auto kStatusLifetime = std::chrono::seconds(3);

// "corvale-" and the short id, with this executable; nothing when its path is unknown.
std::optional<AssistantServerEntry> server_identity();

TemporaryPlaces read_temporary_places();

// The program runs from a place that will not last: the temporary folder (also through a
// link), removable media ("/media/", "/run/media/"), an app image's mount (".mount_…"), or a
// build folder (a folder above the program holds "CMakeCache.txt").
bool check_translocation(const std::filesystem::path& program, const TemporaryPlaces& places);

// The message shown then, naming the program and the folder "cmake --install" installs into.
std::string temporary_place_note();

// check_translocation for the session's program; false without one.
bool setup_runs_from_temporary_place(const Session& session);

// The display name: "Claude Desktop", "Codex".
std::string assistant_name(Assistant assistant);

// Claude Desktop then Codex, reused when checked less than three seconds before.
std::vector<AssistantRow> current_assistant_statuses(Session& session,
                                                     platform::ui::Context<Session>& cx);

// Writes (install) or removes the program's entry and leaves the outcome in `setup_note`.
void set_up_assistant(Session& session, Assistant assistant, bool install,
                      platform::ui::Context<Session>& cx);

// The settings for other assistants: the JSON entry, the "claude mcp add" line with the path
// quoted for a shell, and the Codex table.
std::string copy_settings_text(const AssistantServerEntry& server);
// Puts that text on the clipboard and "Copied" in `setup_note`; nothing without a program path.
void copy_settings(Session& session, platform::ui::Context<Session>& cx);

}  // namespace shell::ai
