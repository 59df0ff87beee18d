/*
 * Runs the windowed program from the display check to the exit status. The main thread owns the
 * platform and the event loop, while a loader thread reads the settings and delivers them through
 * a promise. Channels carry quit requests and opened files into run, and a shared int carries the
 * exit status back out.
 */
#include "shell/windowed/windowed_entry.hpp"

#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>

#include "base/log.hpp"
#include "media/probe_worker.hpp"
#include "platform/ui/app.hpp"
#include "platform/ui/channel.hpp"
#include "platform/ui/qt_platform.hpp"
#include "platform/kit/assets.hpp"
#include "shell/app.hpp"
#include "shell/log_setup.hpp"
#include "shell/panic_report.hpp"
#include "shell/program_entry.hpp"
#include "shell/windowed/shell_run.hpp"
#include "ui/theme/app_assets.hpp"

namespace shell {
namespace {

namespace pui = platform::ui;

// One variable with a non-empty value is enough; an empty one counts as unset. QT_QPA_PLATFORM is
// in the list because Qt can run on a platform that needs no display server, such as offscreen.
bool has_display() {
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

}  // namespace

int run_windowed(std::span<const std::string> args, std::shared_ptr<EditorApplication> editor) {
    const auto started = std::chrono::steady_clock::now();
    if (!has_display()) {
        std::fprintf(stderr, "lumora: no display to open a window on (DISPLAY and WAYLAND_DISPLAY are unset)\n");
        return 1;
    }
    // Qt keeps argc and argv for the life of its application.
    std::vector<std::string> arg_copies(args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into arg_copies, so that vector must not change from here on. Both vectors
    // are declared before the platform and so are destroyed after it. The closing null is not
    // counted in argc.
    for (std::string& arg : arg_copies) argv.push_back(arg.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(arg_copies.size());

    auto platform = std::make_unique<pui::QtPlatform>(argc, argv.data(), app_identity().bundle_id);
    auto paths = existing_file_args(args);
    // A second launch hands its files to the first and ends before touching the data folder.
    if (!platform->become_single_instance(paths)) return 0;

    set_up_logging();
    install_panic_report();

    std::promise<StartupSettings> promise;
    std::future<StartupSettings> settings = promise.get_future();
    // The thread owns the promise. A failure is stored in it and comes out of settings.get() in
    // run; an exception leaving the thread would end the whole process.
    std::thread loader([promise = std::move(promise)]() mutable {
        try {
            promise.set_value(preferences_thread());
        } catch (...) {
            promise.set_exception(std::current_exception());
        }
    });

    auto [quit_sender, quit_receiver] = pui::unbounded<QuitRequest>();
    auto [files_sender, files_receiver] = pui::unbounded<OpenedFiles>();
    // Held outside the inner scope so that it can still be read after the application has been
    // destroyed.
    const auto exit_status = std::make_shared<int>(0);
    {
        pui::Application app(std::move(platform),
                             std::make_unique<ui::AppAssets>(platform::kit::asset_source()));
        // The handler keeps its own copy of the sender, and the receiving end travels in RunInput
        // to the task that opens the files.
        app.on_open_urls([sender = files_sender](std::vector<std::string> urls, pui::App&) {
            forward_opened_file_urls(urls, sender);
        });
        RunInput input{.paths = std::move(paths),
                       .settings = std::move(settings),
                       .quit_sender = std::move(quit_sender),
                       .quit_receiver = std::move(quit_receiver),
                       .opened_files = std::move(files_receiver),
                       .editor = std::move(editor),
                       .exit_status = exit_status,
                       .started = started};
        app.run([input = std::move(input)](pui::App& a) mutable { run(std::move(input), a); });
    }
    // A std::thread destroyed while still joinable ends the process, so the loader is joined even
    // when the app quit early.
    loader.join();
    (void)media::wait_for_probe_workers(std::chrono::seconds(2));
    return *exit_status;
}

}  // namespace shell
