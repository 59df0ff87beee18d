/*
 * Builds the rows of the editing settings page, and the one row this code adds to the "General"
 * page. The page key decides which rows are made. Values are shown from a copy of the preferences
 * taken at the start of a render, while each control writes its own field back to the stored ones.
 * The conversions in between come from editing_options.
 */
#include "shell/settings/editing_page.hpp"

#include <algorithm>

#include "shell/preference_updates.hpp"
#include "shell/settings/editing_options.hpp"
#include "shell/settings/settings_rows.hpp"
#include "ui/i18n/app_texts.hpp"

namespace shell::settings {
namespace {

namespace pui = platform::ui;
using ui::AppText;

std::string text(AppText key) {
    return std::string(ui::app_texts(key));
}

pui::AnyElement row(AppText label, AppText description, pui::AnyElement control, pui::App& app) {
    return build_settings_row(text(label), text(description), std::move(control), app);
}

// A row whose control is a switch on a field of `Preferences`, named by the row's label.
pui::AnyElement switch_row(AppText label, AppText description, pui::ElementId id, bool checked,
                           AppBoolSetter setter, pui::App& app) {
    return row(label, description, build_switch_element(std::move(id), text(label), checked, setter),
               app);
}

}  // namespace

AppSettingsPage editing_settings_page() {
    // The title is a function, so the text is looked up when it is asked for and not fixed when
    // the page is registered.
    return {kEditingPage, [] { return text(AppText::editing_settings); }, "icons/scissors.svg"};
}

std::vector<pui::AnyElement> render_editing_page(const AppSettingsPageState& page, pui::App& app) {
    // A copy for display. The handlers must not write to it; they change the Preferences reference
    // they are handed.
    const Preferences p = Preferences::global_or_default(app);
    std::vector<pui::AnyElement> rows;
    if (page.key == "General") {
        rows.push_back(switch_row(AppText::start_advanced, AppText::start_advanced_tip, "advanced",
                                  p.advanced, [](Preferences& s, bool on) { s.advanced = on; },
                                  app));
        return rows;
    }
    // Any other key gets an empty list, so this can be called for pages it has nothing to add to.
    if (page.key != kEditingPage) return rows;

    // A stored preset beyond the list is shown as the last option, but the stored value stays as
    // it is until the user picks one.
    rows.push_back(row(AppText::new_project_size, AppText::new_project_size_tip,
                       settings_dropdown<std::uint64_t>(
                           "sequence-preset", sequence_preset_options(), shown_sequence_preset(p),
                           [](pui::App& a, std::uint64_t v) {
                               // Takes `v` by reference, which relies on the change being applied
                               // before this handler returns.
                               change_app_preferences(
                                   a, [&](Preferences& s) { s.sequence_preset = v; });
                           }),
                       app));
    // The stored number is already the option's place in the list, so it needs no conversion in
    // either direction.
    rows.push_back(row(AppText::default_transition, AppText::default_transition_tip,
                       settings_dropdown<std::uint8_t>(
                           "default-transition", default_transition_options(), p.transition,
                           [](pui::App& a, std::uint8_t v) {
                               change_app_preferences(a, [&](Preferences& s) { s.transition = v; });
                           }),
                       app));
    // This setting has no description, so it calls build_settings_row directly instead of going
    // through row.
    rows.push_back(build_settings_row(
        text(AppText::transition_length_setting), std::nullopt,
        settings_dropdown<std::uint32_t>("transition-length", transition_length_options(),
                                         shown_transition_length(p.transition_seconds),
                                         [](pui::App& a, std::uint32_t tenths) {
                                             // The dropdown works in tenths while the preference
                                             // holds seconds: picking 15 stores 1.5, and the next
                                             // render turns that back into 15.
                                             change_app_preferences(a, [&](Preferences& s) {
                                                 s.transition_seconds =
                                                     transition_seconds_of(tenths);
                                             });
                                         }),
        app));
    // The switches from here on share one pattern: the copy gives the state shown, and the setter
    // writes just the field of the same setting. The two must name the same field, or the switch
    // would show one setting and change another.
    rows.push_back(switch_row(AppText::snap_setting, AppText::snap_setting_tip, "snap", p.snap,
                              [](Preferences& s, bool on) { s.snap = on; }, app));
    rows.push_back(switch_row(AppText::linked_selection_setting,
                              AppText::linked_selection_setting_tip, "linked", p.linked,
                              [](Preferences& s, bool on) { s.linked = on; }, app));
    rows.push_back(switch_row(AppText::backup_setting, AppText::backup_setting_tip, "backup",
                              p.backup_on_save,
                              [](Preferences& s, bool on) { s.backup_on_save = on; }, app));
    return rows;
}

}  // namespace shell::settings
