#pragma once
// The update checker: one `Updates` entity per application, kept as a global. It checks the
// signed feed automatically (8 s after start, then every hour, when a check is due and the
// preference allows) and when the user asks, records the outcome in its status, and tells the
// user the outcome of the checks the user asked for. It downloads nothing.

#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/ui/app.hpp"
#include "platform/ui/entity.hpp"
#include "platform/ui/task.hpp"
#include "updater/feed.hpp"
#include "updater/update_source.hpp"

namespace shell::update {

using CheckResult = std::expected<std::optional<updater::AvailableUpdate>, updater::UpdateError>;

struct UpdateStatus {
    enum class Kind { Idle, Checking, Available };
    Kind kind = Kind::Idle;
    std::optional<updater::AvailableUpdate> available;  // with Available
};

// The installed preference `check_updates`; true when none is installed.
bool automatic_checks_enabled(platform::ui::App& app);

// What the checker works with; the defaults are the program's own, tests stand in for them.
struct UpdateServices {
    // The source of one check; none when this build checks for nothing.
    std::function<std::optional<updater::UpdateSource>()> make_source = [] {
        return updater::make_update_source();
    };
    // Fetches and checks the feed; runs on the background executor.
    std::function<CheckResult(const updater::UpdateSource&)> fetch =
        [](const updater::UpdateSource& source) { return updater::fetch_update_manifest(source); };
    // The installed preference `check_updates` (true when no preferences are installed).
    std::function<bool(platform::ui::App&)> checks_enabled = automatic_checks_enabled;
    // "update-check.json" in the data folder; none without a home folder.
    std::optional<std::filesystem::path> stamp_path;
};

class Updates {
  public:
    UpdateStatus status;
    bool manual = false;              // the running check answers the user
    platform::ui::Task<> check_task;  // replacing it cancels the check it continues
    platform::ui::Task<> auto_task;
    UpdateServices services;
};

// The global through which the checker is found.
struct UpdatesGlobal {
    platform::ui::Entity<Updates> entity;
};

// Creates the checker (Idle), stores it as the global and starts its automatic checks. The
// stamp path defaults to the data folder's "update-check.json".
platform::ui::Entity<Updates> install_update_checker(platform::ui::App& app,
                                                     UpdateServices services = {});

// Starts one check: nothing without a source; otherwise Checking (any update held is dropped),
// the fetch in the background and its continuation, which replaces (cancels) a running one.
void start_update_check(Updates& updates, platform::ui::Context<Updates>& cx, bool manual);

// The user's request (`shell::CheckForUpdates`), inside the main window: without a source the
// not-configured prompt; during a running check that check becomes the user's; else a check.
// Without a main window nothing happens; with one that has closed, it is logged.
void check_for_updates_manually(platform::ui::App& app);

// An informational prompt with one "OK" on the main window (no window: nothing); the answer
// is not awaited.
void show_info_prompt(platform::ui::App& app, std::string message,
                      std::optional<std::string> detail);

}  // namespace shell::update
