#pragma once
// The local models on the UI thread: one `Models` global holds the registered model ids, the
// downloads with their progress or failure, the open download questions and the windows that
// wait for a model. Everything here runs on the UI thread.
//
// A download runs on a thread of its own as a job of the models' one job registry; one
// foreground watcher copies every running download's progress from the registry while any
// runs, and a finishing task per download tells the waiting windows and the user.

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "document/jobs/job_events.hpp"
#include "document/jobs/job_registry.hpp"
#include "ml/models/catalogue.hpp"
#include "platform/ui/app.hpp"
#include "platform/ui/window.hpp"
#include "platform/ui/window_options.hpp"
#include "updater/http_agent.hpp"

namespace shell::ml {

// A window waiting for a model, told once, inside an update of that window, whether the model
// is now installed.
struct ModelWaiter {
    platform::ui::AnyWindowHandle window;
    std::function<void(bool installed)> callback;
};

struct DownloadState {
    enum class Kind : std::uint8_t { Running, Failed };
    Kind kind = Kind::Running;
    float progress = 0.0f;  // Running: 0 to 1
    std::string text;       // Failed: the failure's text
};

// Where the models come from; the program's own by default, the tests' own otherwise.
struct ModelServices {
    std::function<std::optional<std::filesystem::path>()> folder;
    std::function<const ::ml::models::Catalogue&()> catalogue;
    updater::HttpAgentOptions agent_options;
    // How often the progress watcher looks at the running downloads.
    std::chrono::milliseconds watch_every{100};

    static ModelServices program();
};

struct Models {
    std::vector<std::string> registered;  // ids the settings page lists, in order
    std::map<std::string, DownloadState, std::less<>> downloads;
    std::map<std::string, std::function<void()>, std::less<>> cancel_handles;
    std::map<std::string, std::vector<ModelWaiter>, std::less<>> waiters;
    std::set<std::string, std::less<>> asking;
    // Made on the first download and kept.
    std::shared_ptr<document::jobs::JobRegistry> jobs;
    std::optional<document::jobs::JobEvents> job_events;
    std::map<std::string, document::jobs::JobId, std::less<>> download_jobs;
    bool watching = false;
    std::optional<bool> gpu;
    ModelServices services;
};

// The models global, made with the program's services on first use.
Models& models_global(platform::ui::App& app);

// Makes the global with these services (tests), replacing none that exists.
Models& install_models(platform::ui::App& app, ModelServices services);

// Adds a model id to the ids the settings page lists (start-up; an id added twice is listed
// once).
void register_model(platform::ui::App& app, std::string_view id);
// The catalogue models of the registered ids in order, each followed by the model it needs
// unless that is listed already; ids the catalogue lacks are skipped. Empty without the global.
std::vector<const ::ml::models::Model*> settings_model_list(platform::ui::App& app);

// Whether speech may use the graphics card: the value set in this run, else the models
// folder's settings file (true without one).
bool models_settings(platform::ui::App& app);
// Keeps the value for this run and writes it to the settings file (failures ignored).
void set_models_gpu(platform::ui::App& app, bool gpu);

// True while the model's download runs (not after it failed). False without the global.
bool model_download_running(platform::ui::App& app, std::string_view id);
// The running download's progress, 0 to 1; none when none runs.
std::optional<float> model_download_progress(platform::ui::App& app, std::string_view id);

// Starts the model's download with the model it needs; nothing without a models folder, for an
// id the catalogue lacks, or while its download runs. A failed download starts anew.
void start_model_download(std::string_view id, platform::ui::App& app);
// Asks the model's running download to stop; it notices between files and after each piece.
void cancel_model_download(std::string_view id, platform::ui::App& app);

// Makes sure the model is there or asked for. An installed model, or one not made for this
// computer, returns at once without calling back. Otherwise the window waits for it, and
// unless its question or download is already under way the user is asked in `window`; the
// callback hears, inside an update of its window, whether the model got installed.
void ask_to_download_model(std::string_view id, platform::ui::Window& window,
                           platform::ui::App& app, std::function<void(bool)> callback);

// Removes every version of the model (not a running download, not the model it needs) and
// redraws every window; a failure is logged.
void delete_model(std::string_view id, platform::ui::App& app);

// When the model was removed as damaged since it was last asked: shows the notice, which
// stays, offers the download again in the active (or first) window at the end of this cycle
// and returns true. Otherwise false.
bool notify_model_failure(std::string_view id, platform::ui::App& app);

}  // namespace shell::ml
