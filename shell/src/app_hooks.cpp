/*
 * Keeps the app's hooks as an app global and a process-wide flag for a confirmed quit. Callers of
 * app_hooks always get an object, as NoAppHooks stands in when none is installed.
 */
#include "shell/app_hooks.hpp"

#include <atomic>

#include "platform/ui/app.hpp"

namespace shell {
namespace {

// Goes from false to true and is never reset here.
std::atomic<bool> g_quit_confirmed{false};

struct AppHooksGlobal {
    std::shared_ptr<AppHooks> hooks;
};

}  // namespace

void NoAppHooks::quit(platform::ui::App& app) {
    // The flag is set before quitting starts, so code that runs during the quit already sees it as
    // confirmed.
    set_quit_confirmed();
    app.quit();
}

void NoAppHooks::with_editor(platform::ui::Fn<void(platform::ui::App&)> step,
                             platform::ui::App& app) {
    step(app);
}

void install_app_hooks(platform::ui::App& app, std::shared_ptr<AppHooks> hooks) {
    app.set_global(AppHooksGlobal{std::move(hooks)});
}

std::shared_ptr<AppHooks> app_hooks(platform::ui::App& app) {
    if (const auto* installed = app.try_global<AppHooksGlobal>(); installed && installed->hooks)
        return installed->hooks;
    return std::make_shared<NoAppHooks>();
}

bool quit_confirmed() {
    return g_quit_confirmed.load(std::memory_order_acquire);
}

void set_quit_confirmed() {
    g_quit_confirmed.store(true, std::memory_order_release);
}

}  // namespace shell
