/*
 * Sets up the running app from its loaded settings and ends by handing over to bootstrap_app,
 * which opens the first window. The settings are waited for first, because language, themes and
 * mode depend on them; if they cannot be had, the app quits with exit status 1. Hooks, quit
 * handling and action listeners are installed before the window exists, so an action sent from it
 * finds its listener. Key bindings only tie keys to actions; what an action does is decided by its
 * listener.
 */
#include "shell/windowed/shell_run.hpp"

#include <exception>
#include <utility>

#include "base/log.hpp"
#include "base/panic.hpp"
#include "platform/kit/init.hpp"
#include "platform/ui/desktop.hpp"
#include "shell/actions.hpp"
#include "shell/app.hpp"
#include "shell/preference_updates.hpp"
#include "shell/reduce_motion.hpp"
#include "shell/settings/settings_window.hpp"
#include "shell/update/stale_update_folders.hpp"
#include "shell/update/updates.hpp"
#include "shell/windowed/bootstrap.hpp"
#include "ui/i18n/language.hpp"
#include "ui/theme/advanced_mode.hpp"
#include "ui/theme/brand_logo.hpp"
#include "ui/theme/overrides.hpp"
#include "ui/theme/tip.hpp"
#include "ui/theme/window_control_names.hpp"
#include "updater/update_source.hpp"

namespace shell {
namespace {

namespace pui = platform::ui;

constexpr std::string_view kLogTarget = "shell::run";

// Ties the keys to a default-built action of type A. The key texts are fixed in the program, so
// one that does not parse stops it with a panic instead of being passed over.
template <class A>
void add_binding(std::vector<pui::KeyBinding>& bindings, std::string_view keys) {
    auto binding = pui::KeyBinding::create(keys, std::make_unique<A>());
    if (!binding)
        base::panic(fmt::format("the binding {} does not parse: {}", keys, binding.error()));
    bindings.push_back(std::move(*binding));
}

// The interface language: the saved one, else the first of the desktop's that is offered.
void apply_language(const Preferences& preferences, pui::App& app) {
    // A saved language wins outright; the desktop's list is then not even asked for.
    if (preferences.language) {
        ui::set_ui_language(*preferences.language);
        return;
    }
    const auto tags = app.platform().preferred_languages();
    ui::set_ui_language(ui::match_ui_language(tags));
}

// Themes that do not apply end the program with a panic, so the steps after it can count on them
// being installed.
void install_themes(const Preferences& preferences, pui::App& app) {
    if (auto installed = ui::install_program_themes(app, app_identity().display_name); !installed)
        base::panic("the program's themes do not apply: " + installed.error());
    ui::set_appearance(preferences.appearance, app);
    ui::install_window_control_names(app);
}

// Fits actions that carry no data: the action value is dropped and the effect gets the app alone.
// The effect is copied into the handler, so it must not hold references to locals of the caller.
template <class A, class F>
void listen(pui::App& app, F effect) {
    app.on_action<A>([effect](const A&, pui::App& a) { effect(a); }).detach();
}

void install_shell_listeners(pui::App& app) {
    // The quit is deferred, so it runs after the current dispatch and not in the middle of it. The
    // hooks are looked up at that later moment, so the ones installed by then are used.
    listen<Quit>(app, [](pui::App& a) { a.defer([](pui::App& d) { app_hooks(d)->quit(d); }); });
    listen<OpenSettings>(app, [](pui::App& a) { settings::open_settings_window(a); });
    listen<CheckForUpdates>(app, [](pui::App& a) {
        a.defer([](pui::App& d) { update::check_for_updates_manually(d); });
    });
    listen<Hide>(app, [](pui::App& a) { pui::hide(a); });
    listen<HideOthers>(app, [](pui::App& a) { pui::hide_other_apps(a); });
    listen<ShowAll>(app, [](pui::App& a) { pui::unhide_all(a); });
}

}  // namespace

std::vector<pui::KeyBinding> shell_key_bindings() {
    std::vector<pui::KeyBinding> bindings;
    add_binding<OpenSettings>(bindings, "cmd-,");
    add_binding<CloseDocument>(bindings, "cmd-w");
    add_binding<Quit>(bindings, "cmd-q");
    add_binding<Minimize>(bindings, "cmd-m");
    add_binding<Hide>(bindings, "cmd-h");
    return bindings;
}

void run(RunInput input, pui::App& app) {
    // An optional lets the value be made inside the try block and still be used after it.
    std::optional<StartupSettings> loaded;
    try {
        // Waits until the loader thread has delivered. An exception stored there is thrown again
        // here and ends in the catch below.
        loaded.emplace(input.settings.get());
    } catch (...) {
        base::log_record(spdlog::level::err, kLogTarget, "startup failed");
        *input.exit_status = 1;
        // The return matters as much as the quit: without it the code below would read an empty
        // optional.
        app.quit();
        return;
    }
    const std::shared_ptr<EditorApplication> editor = input.editor;
    const std::shared_ptr<AppHooks> hooks = editor->hooks();
    // Comes before the quit guard and the listeners, since the Quit listener goes through
    // app_hooks.
    install_app_hooks(app, hooks);
    (void)input.quit_cell->fill(input.quit_sender);
    // The cell has been offered the sender by now, and the task started next takes requests from
    // the other end of that channel.
    install_quit_guard(app, *input.quit_cell);
    app.spawn([receiver = std::move(input.quit_receiver)](pui::AsyncApp async) mutable {
           return quit_request_task(std::move(async), std::move(receiver));
       })
        .detach();
    platform::kit::init(app);
    ui::logo::set_logo_source(app_identity().logo_svg);
    install_recent_colours_store(app);

    // A reference into loaded. It stays valid to the end because only loaded->recent is moved out
    // later.
    const Preferences& preferences = loaded->preferences;
    apply_language(preferences, app);
    ui::set_show_guides(preferences.show_guides, app);
    // The mode follows the saved choice; a later change of the preference switches it.
    ui::set_advanced_mode(preferences.advanced, app);
    // The installed preferences are a copy of their own, so a later change to them does not alter
    // the values read here.
    install_preferences(std::make_shared<Preferences>(preferences), app);
    install_themes(preferences, app);
    // Hooks may have no document opener, so the pointer is tested before it is asked anything.
    if (const auto opener = hooks->document_opener(); opener && opener->offers_reduce_motion())
        reduce_motion_enabled(app);
    app.bind_keys(shell_key_bindings());
    // The background queue is dropped at the end: the last change is written before it goes.
    app.on_app_quit([](pui::App& a) { (void)flush_preference_saves(a); }).detach();

    // Without an update source the clearing of old update folders is skipped. With one it runs in
    // the background, so the first window does not wait for it.
    if (updater::make_update_source())
        app.background_executor().spawn([] { update::remove_stale_update_folders(); }).detach();
    update::install_update_checker(app);
    install_shell_listeners(app);
    app.on_window_closed([](pui::App& a) { quit_when_main_window_gone(a); }).detach();

    // Paths, opened files and recent files are moved on, so input and loaded must not be used for
    // them afterwards.
    bootstrap_app({.recent = std::move(loaded->recent),
                   .paths = std::move(input.paths),
                   .opened_files = std::move(input.opened_files),
                   .editor = editor,
                   .exit_status = input.exit_status,
                   .started = input.started},
                  app);
}

}  // namespace shell
