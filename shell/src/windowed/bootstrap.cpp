/*
 * Takes the app from its loaded settings to an open first window. Key bindings, actions, models
 * and menus are set up first, then the window is opened, and after it come the handlers for
 * quitting, session end and opened files. Those handlers share ownership of the editor with the
 * caller through captured shared pointers. When the window cannot be opened, the exit status
 * becomes 1, the app is told to quit and the remaining steps are skipped.
 */
#include "shell/windowed/bootstrap.hpp"

#include <algorithm>
#include <utility>

#include "base/log.hpp"
#include "document/recovery/recovery_session.hpp"
#include "ml/models/models_cleanup.hpp"
#include "ml/models/models_folder.hpp"
#include "platform/kit/components/root.hpp"
#include "platform/ui/desktop.hpp"
#include "platform/ui/window.hpp"
#include "shell/actions.hpp"
#include "shell/ai/session.hpp"
#include "shell/app.hpp"
#include "shell/data_folder.hpp"
#include "shell/main_window.hpp"
#include "shell/menus/app_menus.hpp"
#include "shell/ml/models.hpp"
#include "shell/preference_updates.hpp"
#include "shell/settings/settings_window.hpp"
#include "shell/window_close_request.hpp"

namespace shell {
namespace {

namespace pui = platform::ui;
namespace kit = platform::kit;

constexpr std::string_view kLogTarget = "shell::run";

// The session (off) also registers the first quit duty: stopping AI Connect.
void install_ai_connect(const EditorApplication& editor, pui::App& app) {
    ai::Session::create(app, editor.tool_host());
    app.on_action<ToggleAiConnect>([](const ToggleAiConnect&, pui::App& a) {
           ai::set_ai_connect_on(a, !ai::ai_connect_is_on(a));
       })
        .detach();
    app.on_action<AiConnectSettings>([](const AiConnectSettings&, pui::App& a) {
           settings::open_settings_page(settings::SettingsPage::ai_connect(), a);
       })
        .detach();
}

// The folder work runs on the background executor, so the start does not wait for it. The task
// owns copies of the folder and the bundle id because it may outlive this call. Without a models
// folder nothing is started.
void start_models_cleanup(pui::App& app) {
    const auto folder = ::ml::models::models_folder();
    if (!folder) return;
    app.background_executor()
        .spawn([folder = *folder, bundle = std::string(app_identity().bundle_id)] {
            ::ml::models::clean_models_folder(folder, bundle);
        })
        .detach();
}

}  // namespace

void register_app_models(pui::App& app) {
    for (std::string_view id : {"speech-base", "speech-small", "speech-best", "people"}) {
        const auto& registered = ml::models_global(app).registered;
        // An id that is already in the list is skipped, so a model registered earlier is not
        // registered a second time.
        if (std::find(registered.begin(), registered.end(), id) == registered.end())
            ml::register_model(app, id);
    }
}

pui::WindowOptions first_window_options() {
    pui::WindowOptions options;
    options.size = {1440, 900};
    options.min_size = {1100, 700};
    options.title = std::string(app_identity().display_name);
    options.transparent_title_bar = true;
    options.window_button_position = {18, 17};
    options.app_id = std::string(app_identity().bundle_id);
    return options;
}

// The status is written before the quit is asked for; run_windowed returns that same value once
// the app has ended.
void first_window_failed(pui::UiError error, int& exit_status, pui::App& app) {
    base::log_record(
        spdlog::level::err, kLogTarget,
        "the first window could not be opened: " + std::string(pui::error_text(error)));
    exit_status = 1;
    app.quit();
}

void bootstrap_app(BootstrapInput input, pui::App& app) {
    // A shared copy for the lambdas below to capture by value, since they are kept after input has
    // gone.
    const std::shared_ptr<EditorApplication> editor = input.editor;
    app.bind_keys(editor->key_bindings());
    install_ai_connect(*editor, app);
    register_app_models(app);
    start_models_cleanup(app);
    build_app_menus(app);
    // The slots are opened before the window but handed to the editor only in start_up, once there
    // is a window to work with.
    std::vector<document::RecoverySlot> slots = document::open_recovery_session(data_folder());

    // The builder captures by reference and moves the recent files out of input, so it relies on
    // running once and before this function returns.
    auto handle =
        app.open_window<kit::Root>(first_window_options(), [&](pui::Window& window, pui::App& a) {
            window.on_should_close([editor](pui::Window& w, pui::App& b) {
                return window_close_request(&b, &w, *editor);
            });
            return kit::Root::create(editor->open_root(window, a, std::move(input.recent)), a);
        });
    if (!handle) {
        first_window_failed(handle.error(), *input.exit_status, app);
        return;  // the opened-files receiver goes with the input: later forwards are dropped
    }
    // Set only after the window has opened, so MainWindow holds a real handle. The failure path
    // above returns before this point.
    app.set_global(MainWindow{*handle});
    app.on_app_quit([editor](pui::App& a) { editor->keep_for_recovery(a); }).detach();
    // A session that ends without questions may skip the quit duties: keep the work and the
    // last preference change first.
    app.on_session_end([editor](pui::App& a) {
        editor->keep_for_recovery(a);
        (void)flush_preference_saves(a);
    });

    // A window gone by now leaves the slots on disk for the next start.
    (void)handle->update_any(app, [&](pui::Window& window, pui::App& a) {
        editor->start_up(window, a, std::move(slots), std::move(input.paths));
    });
    // The receiver moves into the lambda and on into the task, which is why the lambda is mutable.
    // Files that arrive here go to open_paths, while those given at launch went through start_up.
    app.spawn([receiver = std::move(input.opened_files), editor](pui::AsyncApp async) mutable {
           return open_urls_receiver_task(
               std::move(async), std::move(receiver),
               [editor](const OpenedFiles& paths, pui::App& a) { editor->open_paths(a, paths); });
       })
        .detach();
    pui::activate(app, true);

    // The clock was started at the top of run_windowed, so the figure includes the wait for the
    // settings as well as the opening of the window.
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - input.started);
    base::log_record(spdlog::level::info, kLogTarget,
                     "started in " + std::to_string(elapsed.count()) + " ms");
}

}  // namespace shell
