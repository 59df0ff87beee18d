#pragma once
// The pieces the Settings pages are built from: the labelled row (wrapping and compact), the
// note, the group of rows, the switch and dropdown bound to a preference, the colour-scheme
// option.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/kit/components/dropdown_menu.hpp"
#include "platform/ui/element.hpp"
#include "platform/ui/element_id.hpp"
#include "platform/ui/fn.hpp"
#include "shell/preference_updates.hpp"
#include "shell/preferences.hpp"
#include "shell/settings/editing_options.hpp"

namespace shell::settings {

namespace pui = platform::ui;

// Label and optional description on the left (at least 180 px), the control on the right; the
// control wraps to a line 8 px lower when both do not fit.
pui::AnyElement build_settings_row(std::string label, std::optional<std::string> description,
                                   pui::AnyElement control, pui::App& app);
// The same on one line, 16 px apart, with no minimum text width and an optional control.
pui::AnyElement build_compact_settings_row(std::string label,
                                           std::optional<std::string> description,
                                           std::optional<pui::AnyElement> control, pui::App& app);
// A paragraph in the secondary text colour.
pui::AnyElement build_settings_note(std::string text, pui::App& app);
// The rows stacked in a rounded bordered box, a line between rows.
pui::AnyElement settings_group(pui::App& app, std::vector<pui::AnyElement> rows);

// A text button in the accent colour with an optional icon before the label; disabled, it is
// muted, has the arrow cursor and no hover or click.
pui::AnyElement build_text_button(pui::ElementId id, std::string label,
                                  std::optional<std::string> icon, bool enabled,
                                  pui::Fn<void(pui::Window&, pui::App&)> click, pui::App& app);
// A square button showing only an icon, labelled for assistive technology.
pui::AnyElement build_icon_button(pui::ElementId id, std::string icon, std::string label,
                                  pui::Fn<void(pui::Window&, pui::App&)> click, pui::App& app);

using BoolSetter = void (*)(ShellPreferences&, bool);
using AppBoolSetter = void (*)(Preferences&, bool);

// The kit's switch, named for screen readers by `name` (its row's label); a press stores the new
// state with `setter` through the preference change.
pui::AnyElement build_preference_switch(pui::ElementId id, std::string name, bool checked,
                                        BoolSetter setter);
// The same for a field of `Preferences`.
pui::AnyElement build_switch_element(pui::ElementId id, std::string name, bool checked,
                                     AppBoolSetter setter);

// A dropdown: the trigger shows the label of the option holding `current` (empty when none
// does); its menu lists the options with that one checked, and a choice runs `choose`.
template <class V>
using ChoiceHandler = void (*)(pui::App&, V);
pui::AnyElement settings_dropdown_trigger(pui::ElementId id, std::string label);
template <class V>
pui::AnyElement settings_dropdown(pui::ElementId id, std::vector<ChoiceOption<V>> options,
                                  V current, ChoiceHandler<V> choose) {
    const auto chosen = chosen_option(options, current);
    std::string label = chosen ? options[*chosen].label : std::string();
    return platform::kit::dropdown_menu(
        id, settings_dropdown_trigger(id, std::move(label)),
        [options = std::move(options), chosen, choose](platform::kit::PopupMenu&& menu,
                                                       pui::Window&, pui::App&) {
            platform::kit::PopupMenu filled = std::move(menu);
            for (std::size_t i = 0; i < options.size(); ++i) {
                const V value = options[i].value;
                filled = std::move(filled).item(
                    options[i].label,
                    [choose, value](pui::Window&, pui::App& app) { choose(app, value); },
                    chosen == i);
            }
            return filled;
        });
}

// One option of the colour-scheme choice ("appearance-{index}").
pui::AnyElement build_appearance_option(ui::Appearance current, std::uint8_t index,
                                        std::string label, std::string icon, pui::App& app);

}  // namespace shell::settings
