// GCC 12 reports moves of a queued std::expected<std::optional<std::vector>> as reads of
// uninitialised storage once they are inlined here (a false positive).
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include "shell/home/start_opening.hpp"

#include <string>

#include "platform/ui/desktop.hpp"
#include "platform/ui/task.hpp"
#include "shell/app_hooks.hpp"
#include "shell/home/start_texts.hpp"
#include "shell/settings/settings_page.hpp"
#include "shell/settings/settings_window.hpp"
#include "ui/theme/toast.hpp"

namespace shell::home {

namespace pui = platform::ui;

// Paths the opener cannot handle are dropped without a message as long as one remains: with two
// openable paths out of three, those two open. The toast appears only when nothing is left, which
// includes an empty list.
void open_files_via_app_hooks(const std::vector<std::filesystem::path>& paths, pui::Window& window,
                              pui::App& app) {
    const auto opener = app_hooks(app)->document_opener();
    if (!opener) return;
    std::vector<std::filesystem::path> openable;
    for (const auto& path : paths) {
        if (opener->is_openable_path(path)) openable.push_back(path);
    }
    if (openable.empty()) {
        ui::show_toast({std::string(start_texts(StartText::cannot_open_kind)), std::nullopt, false},
                       app);
        return;
    }
    opener->open_files(std::move(openable), window, app);
}

// Returns at once; the files are opened later by the spawned task, once the dialog has been
// answered.
void open_with_dialog(pui::Window& window, pui::AnyWeakEntity screen, pui::App& app) {
    auto answer =
        pui::prompt_for_paths(app, {.files = true,
                                    .directories = false,
                                    .multiple = true,
                                    .prompt_label = std::string(start_texts(StartText::open))});
    // The task holds the window's id and a weak handle to the screen, since either may be gone
    // before the answer arrives.
    app.spawn([answer = std::move(answer), window = window.id(),
               screen = std::move(screen)](pui::AsyncApp async) mutable -> pui::Task<> {
           pui::PathsAnswer chosen = co_await std::move(answer);
           // Covers a failed prompt, a dismissed one and an empty choice, in that order; each test
           // guards the dereference in the next.
           if (!chosen || !*chosen || (*chosen)->empty()) co_return;
           (void)async.update([&](pui::App& app) {
               // Looks the window up again after the wait and gives up if it has closed, the app
               // is quitting or the screen was released.
               pui::Window* asking = app.find_window(window);
               if (!asking || app.is_quitting() || screen.is_released()) return;
               if (auto opener = app_hooks(app)->document_opener())
                   opener->open_files(std::move(**chosen), *asking, app);
           });
       })
        .detach();
}

void open_ai_connect_page(pui::App& app) {
    settings::open_settings_page(settings::SettingsPage::ai_connect(), app);
}

}  // namespace shell::home
