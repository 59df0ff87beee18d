/*
 * Carries a preference change from a caller to the running app and to disk. The installed record
 * is an immutable shared object held as an app global: a change copies it, edits the copy and
 * hands both to update_preferences, which applies the differences, saves the new record and
 * installs it. Saves go through one PreferenceSaver, also an app global, which
 * flush_preference_saves can drain.
 */
#include "shell/preference_updates.hpp"

#include "shell/reduce_motion.hpp"
#include "ui/i18n/language.hpp"
#include "ui/theme/advanced_mode.hpp"
#include "ui/theme/appearance.hpp"
#include "ui/theme/recent_colours.hpp"
#include "ui/theme/tip.hpp"

namespace shell {
namespace {

namespace pui = platform::ui;

struct PreferenceSaverGlobal {
    std::shared_ptr<PreferenceSaver> saver;
};

// The data folder saver is made on first use, unless install_preference_saver has already put
// another in its place.
PreferenceSaver& preference_saver(pui::App& app) {
    if (!app.has_global<PreferenceSaverGlobal>()) {
        app.set_global(PreferenceSaverGlobal{data_folder_preference_saver()});
    }
    return *app.global<PreferenceSaverGlobal>().saver;
}

// An absent language means the detected one. Going from a chosen language to none runs the
// detection again; from none to none changes nothing.
void apply_language(const ShellPreferences& old, const ShellPreferences& next) {
    if (!next.language) {
        if (old.language) ui::set_ui_language(ui::detect_ui_language());
        return;
    }
    if (next.language != old.language)
        ui::set_ui_language(static_cast<std::uint8_t>(*next.language));
}

}  // namespace

std::shared_ptr<const PreferencesRecord> installed_preferences(pui::App& app) {
    const PreferencesGlobal* global = app.try_global<PreferencesGlobal>();
    return global ? global->record : nullptr;
}

void install_preferences(std::shared_ptr<const PreferencesRecord> record, pui::App& app) {
    app.set_global(PreferencesGlobal{std::move(record)});
}

void install_preference_saver(std::shared_ptr<PreferenceSaver> saver, pui::App& app) {
    app.set_global(PreferenceSaverGlobal{std::move(saver)});
}

// Returns a copy, so edits to it reach the app only through update_preferences. Defaults stand in
// when no record is installed or as<Preferences>() gives null.
Preferences Preferences::global_or_default(pui::App& app) {
    const auto record = installed_preferences(app);
    const Preferences* preferences = record ? record->as<Preferences>() : nullptr;
    return preferences ? *preferences : Preferences{};
}

void PreferencesRecord::save(pui::App& app) const {
    // The job is posted at once; its task only carries the empty result back, so it is dropped.
    auto executor = app.background_executor();
    // The text is made here, on the calling thread, so the job needs neither the record nor the
    // app.
    preference_saver(app).save(file_text(), [executor](std::function<void()> job) mutable {
        auto task = executor.spawn(std::move(job));
    });
}

void update_preferences(const std::shared_ptr<const PreferencesRecord>& installed,
                        std::shared_ptr<const PreferencesRecord> next, pui::App& app) {
    // An equal record stops here, so it causes no file write and no redraw.
    if (!next || (installed && next->same_as(*installed))) return;
    // With nothing installed the defaults count as the old values, and only settings that differ
    // from them are applied.
    const ShellPreferences old = installed ? installed->base() : ShellPreferences{};
    const ShellPreferences now = next->base();
    apply_language(old, now);
    // Saved before the next line moves the pointer away; the comparisons below use the copy in
    // now.
    next->save(app);
    // Must come before the reduce-motion step, because reduce_motion_enabled(app) reads the
    // installed record and would otherwise apply the old setting.
    install_preferences(std::move(next), app);
    if (now.appearance != old.appearance) ui::set_appearance(now.appearance, app);
    if (now.advanced != old.advanced) ui::set_advanced_mode(now.advanced, app);
    if (now.reduce_motion != old.reduce_motion) reduce_motion_enabled(app);
    if (now.show_guides != old.show_guides) ui::set_show_guides(now.show_guides, app);
    app.refresh_windows();
}

void change_shell_preferences(pui::App& app, const pui::Fn<void(ShellPreferences&)>& change) {
    auto installed = installed_preferences(app);
    ShellPreferences common = installed ? installed->base() : ShellPreferences{};
    change(common);
    // with_base keeps the installed record's own type, so a Preferences record retains the fields
    // that ShellPreferences lacks.
    auto next =
        installed ? installed->with_base(common) : std::make_shared<const ShellPreferences>(common);
    update_preferences(installed, std::move(next), app);
}

void change_app_preferences(pui::App& app, const pui::Fn<void(Preferences&)>& change) {
    Preferences next = Preferences::global_or_default(app);
    change(next);
    update_preferences(installed_preferences(app), std::make_shared<const Preferences>(next), app);
}

void set_advanced_preference(bool on, pui::App& app) {
    change_shell_preferences(app, [on](ShellPreferences& common) { common.advanced = on; });
}

ui::RecentColours recent_colours_load(pui::App& app) {
    const auto installed = installed_preferences(app);
    return installed ? installed->base().recent_colors : ui::RecentColours{};
}

void recent_colours_store(const ui::RecentColours& colours, pui::App& app) {
    change_shell_preferences(app,
                             [&](ShellPreferences& common) { common.recent_colors = colours; });
}

void install_recent_colours_store(pui::App& app) {
    app.set_global(ui::RecentColorsStore{&recent_colours_load, &recent_colours_store});
}

bool flush_preference_saves(pui::App& app, std::chrono::milliseconds limit) {
    const PreferenceSaverGlobal* global = app.try_global<PreferenceSaverGlobal>();
    // With no saver there is no pending write, which counts as success.
    return !global || global->saver->flush(limit);
}

void dismiss_guide_hint(pui::App& app) {
    const GuideHintGlobal* global = app.try_global<GuideHintGlobal>();
    // Without a hint the windows are not redrawn.
    if (!global || !global->hint) return;
    app.set_global(GuideHintGlobal{});
    app.refresh_windows();
}

std::optional<std::string> guide_hint_target(pui::App& app) {
    const GuideHintGlobal* global = app.try_global<GuideHintGlobal>();
    if (!global || !global->hint) return std::nullopt;
    return global->hint->target;
}

}  // namespace shell
