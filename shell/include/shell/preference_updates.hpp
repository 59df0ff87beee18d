#pragma once
// The installed preferences and the one way they change: `update_preferences` installs a new
// record, applies what the interface shows at once (language, appearance, advanced mode, reduce
// motion, guides), notifies the global's observers, redraws and starts one background save.
// Main thread.

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/app.hpp"
#include "platform/ui/fn.hpp"
#include "shell/preference_saver.hpp"
#include "shell/preferences.hpp"
#include "ui/theme/recent_colours.hpp"

namespace shell {

// The application global holding the installed record.
struct PreferencesGlobal {
    std::shared_ptr<const PreferencesRecord> record;
};

// The installed record, or null before the run step installs one.
std::shared_ptr<const PreferencesRecord> installed_preferences(platform::ui::App& app);

// Installs `record` without applying it (the run step applies the loaded record itself).
void install_preferences(std::shared_ptr<const PreferencesRecord> record, platform::ui::App& app);

// Replaces the saver (tests give one that counts); the first save otherwise makes
// data_folder_preference_saver().
void install_preference_saver(std::shared_ptr<PreferenceSaver> saver, platform::ui::App& app);

// Does nothing when `next` is the same as `installed`. Otherwise: a language that becomes
// absent follows the system, a new language is set (indices above 6 as 6); `next` is saved,
// installed and its observers notified once the update ends; a changed appearance, advanced
// flag, reduce-motion or show-guides value is applied; every window draws again. A null
// `installed` counts as the defaults.
void update_preferences(const std::shared_ptr<const PreferencesRecord>& installed,
                        std::shared_ptr<const PreferencesRecord> next, platform::ui::App& app);

// Changes common fields of the installed record (a default `ShellPreferences` when none is
// installed) through `base` and `with_base`, and hands the result to update_preferences.
void change_shell_preferences(platform::ui::App& app,
                              const platform::ui::Fn<void(ShellPreferences&)>& change);

// Changes fields of a copy of Preferences::global_or_default and hands it to update_preferences.
void change_app_preferences(platform::ui::App& app,
                            const platform::ui::Fn<void(Preferences&)>& change);

// Sets the advanced field through change_shell_preferences.
void set_advanced_preference(bool on, platform::ui::App& app);

// The UI library's recent-colours store over the installed record: load gives its six
// `recent_colors` slots (all empty when none is installed); store replaces them through
// change_shell_preferences.
ui::RecentColours recent_colours_load(platform::ui::App& app);
void recent_colours_store(const ui::RecentColours& colours, platform::ui::App& app);

// Installs the two as the ui::RecentColorsStore global.
void install_recent_colours_store(platform::ui::App& app);

// Waits for a save still waiting or running, at most `limit`; false when it did not end in
// time. Called once while quitting.
bool flush_preference_saves(platform::ui::App& app,
                            std::chrono::milliseconds limit = std::chrono::seconds(2));

// The editor's current guide hint: the step it offers and the element it points at.
struct GuideHint {
    std::string step;
    std::string target;
};

// The guide-hint global; absent until the editor first sets a hint.
struct GuideHintGlobal {
    std::optional<GuideHint> hint;
};

// Removes the hint, notifying the global's observers and drawing every window again; nothing
// when there is no hint.
void dismiss_guide_hint(platform::ui::App& app);

// The element the hint points at, or none.
std::optional<std::string> guide_hint_target(platform::ui::App& app);

}  // namespace shell
