/*
 * Lets code that knows only PreferencesRecord copy, compare and write either of the two record
 * types. base() takes the common settings out of a Preferences and with_common() puts them back,
 * so shell code can edit them while the app's own fields stay as they were.
 */
#include <memory>

#include "shell/preferences.hpp"

namespace shell {

// The common settings are this type's whole content, so the new record takes nothing from the old
// one.
std::shared_ptr<const PreferencesRecord> ShellPreferences::with_base(
    const ShellPreferences& common) const {
    return std::make_shared<const ShellPreferences>(common);
}

bool ShellPreferences::same_as(const PreferencesRecord& other) const {
    // A record for which as() gives null counts as different, whatever values it holds.
    const auto* same = other.as<ShellPreferences>();
    return same && *same == *this;
}

std::string ShellPreferences::file_text() const {
    return preferences_file_text(*this);
}

// Must copy the same fields as with_common. A common field missing from either is lost when
// change_shell_preferences takes the settings out and puts them back.
ShellPreferences Preferences::base() const {
    ShellPreferences common;
    common.appearance = appearance;
    common.language = language;
    common.on_launch = on_launch;
    common.recent_limit = recent_limit;
    common.check_updates = check_updates;
    common.recent_colors = recent_colors;
    common.advanced = advanced;
    common.welcomed = welcomed;
    common.reduce_motion = reduce_motion;
    common.show_guides = show_guides;
    return common;
}

Preferences Preferences::with_common(const ShellPreferences& common) const {
    // Starting from a copy of this record is what preserves the fields outside the common ones.
    Preferences next = *this;
    next.appearance = common.appearance;
    next.language = common.language;
    next.on_launch = common.on_launch;
    next.recent_limit = common.recent_limit;
    next.check_updates = common.check_updates;
    next.recent_colors = common.recent_colors;
    next.advanced = common.advanced;
    next.welcomed = common.welcomed;
    next.reduce_motion = common.reduce_motion;
    next.show_guides = common.show_guides;
    return next;
}

std::shared_ptr<const PreferencesRecord> Preferences::with_base(
    const ShellPreferences& common) const {
    return std::make_shared<const Preferences>(with_common(common));
}

bool Preferences::same_as(const PreferencesRecord& other) const {
    const auto* same = other.as<Preferences>();
    return same && *same == *this;
}

std::string Preferences::file_text() const {
    return preferences_file_text(*this);
}

}  // namespace shell
