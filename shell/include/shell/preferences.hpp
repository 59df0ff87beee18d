#pragma once
// The user's preferences: the ten common fields the shell knows (`ShellPreferences`), the twenty
// fields of the editor application (`Preferences`), the interface through which the installed
// record is held, and the file "preferences.json" in both its forms.
//
// Records are immutable once shared: a change makes a new record.

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ui/i18n/language.hpp"
#include "ui/theme/appearance.hpp"
#include "ui/theme/recent_colours.hpp"

namespace platform::ui {
class App;
}

namespace shell {

// What the first window shows after start-up.
enum class OnLaunch : std::uint8_t { StartScreen, LastDocument };

// One recently used colour, or an empty slot: the slots the UI library's colour controls keep.
using ColourSlot = ui::ColourSlot;
using RecentColours = ui::RecentColours;

// The file's name in the data folder.
inline constexpr std::string_view kPreferencesFileName = "preferences.json";

class ShellPreferences;

// The installed preferences record, whatever its concrete type.
class PreferencesRecord {
  public:
    virtual ~PreferencesRecord() = default;
    // A copy of the ten common fields.
    virtual ShellPreferences base() const = 0;
    // A new record of the same type: common fields from `common`, the others from this record.
    virtual std::shared_ptr<const PreferencesRecord> with_base(
        const ShellPreferences& common) const = 0;
    // The same concrete type and every field equal.
    virtual bool same_as(const PreferencesRecord& other) const = 0;
    // The file text of this record in its form.
    virtual std::string file_text() const = 0;

    // Starts the background save of file_text() and returns at once (preference_updates.hpp).
    void save(platform::ui::App& app) const;

    // The record as `T`, or null when it is of another type.
    template <typename T>
    const T* as() const {
        return dynamic_cast<const T*>(this);
    }

    // The interface holds no fields, so the records' own comparisons can be defaulted.
    bool operator==(const PreferencesRecord&) const = default;
};

// Fields 1 to 10. Saved in the ten-key form.
class ShellPreferences final : public PreferencesRecord {
  public:
    ui::Appearance appearance = ui::Appearance::System;
    // None follows the system's preferred languages.
    std::optional<ui::UiLanguage> language;
    OnLaunch on_launch = OnLaunch::StartScreen;
    std::uint64_t recent_limit = 10;
    bool check_updates = true;
    RecentColours recent_colors{};
    bool advanced = false;
    bool welcomed = false;
    bool reduce_motion = false;
    bool show_guides = true;

    ShellPreferences base() const override { return *this; }
    std::shared_ptr<const PreferencesRecord> with_base(
        const ShellPreferences& common) const override;
    bool same_as(const PreferencesRecord& other) const override;
    std::string file_text() const override;

    bool operator==(const ShellPreferences&) const = default;
};

// All twenty fields. Saved in the twenty-key form.
class Preferences final : public PreferencesRecord {
  public:
    ui::Appearance appearance = ui::Appearance::System;
    std::optional<ui::UiLanguage> language;
    OnLaunch on_launch = OnLaunch::StartScreen;
    std::uint64_t recent_limit = 10;
    bool check_updates = true;
    RecentColours recent_colors{};
    bool advanced = false;
    bool welcomed = false;
    bool reduce_motion = false;
    bool show_guides = true;
    bool snap = true;
    bool linked = true;
    // Index into the editor's transition kinds.
    std::uint8_t transition = 0;
    double transition_seconds = 1.0;
    std::uint64_t sequence_preset = 0;
    std::uint8_t export_preset = 0;
    bool ripple_speed = true;
    bool backup_on_save = false;
    std::uint8_t speech_language = 0;
    std::uint8_t speech_quality = 0;

    // A copy of the installed record when it is a `Preferences`, else the defaults.
    static Preferences global_or_default(platform::ui::App& app);

    ShellPreferences base() const override;
    // This record's application fields with `common`'s ten.
    Preferences with_common(const ShellPreferences& common) const;
    std::shared_ptr<const PreferencesRecord> with_base(
        const ShellPreferences& common) const override;
    bool same_as(const PreferencesRecord& other) const override;
    std::string file_text() const override;

    bool operator==(const Preferences&) const = default;
};

// The twenty-key form: every key in field order, two-space indentation, no final line break.
std::string preferences_file_text(const Preferences& preferences);

// The ten-key form: the first six keys, then "mode": "advanced", "welcomed": true,
// "reduce_motion": true and "show_guides": false, each only when it differs from the default.
std::string preferences_file_text(const ShellPreferences& preferences);

// Reads either form into a `Preferences`. Exactly one JSON object; unknown keys are skipped;
// a known key of the wrong type or range, a key given twice or any text after the object is an
// error naming the fault. Missing keys keep their defaults; recent_limit is capped at 20. The
// ten-key form's "mode": "advanced" sets advanced when the text has no "advanced" key.
std::expected<Preferences, std::string> read_preferences_text(std::string_view text);

}  // namespace shell
