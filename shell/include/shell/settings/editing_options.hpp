#pragma once
// The options of the editor's "Editing" settings page: the preset of new projects, the default
// transition and its length, each a label and the value it stores, and the rules that pick the
// option shown for a stored value.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shell/preferences.hpp"

namespace shell::settings {

template <class V>
struct ChoiceOption {
    std::string label;
    V value;

    bool operator==(const ChoiceOption&) const = default;
};

// The index of the first option holding `current`, or none: then the trigger is empty and no
// menu item is checked.
template <class V>
std::optional<std::size_t> chosen_option(const std::vector<ChoiceOption<V>>& options, V current) {
    for (std::size_t i = 0; i < options.size(); ++i) {
        if (options[i].value == current) return i;
    }
    return std::nullopt;
}

// "Widescreen HD" 0 … "Widescreen 720p" 5, in the interface language.
std::vector<ChoiceOption<std::uint64_t>> sequence_preset_options();
// Crossfade 0, fade through black 1, fade through white 2, wipe 3, push 4.
std::vector<ChoiceOption<std::uint8_t>> default_transition_options();
// 0.5, 1, 1.5 and 2 seconds, valued in tenths: 5, 10, 15, 20.
std::vector<ChoiceOption<std::uint32_t>> transition_length_options();

// The shortest decimal that reads back, a space and "s": 1.0 gives "1 s", 0.5 "0.5 s".
std::string transition_length_label(double seconds);

// The stored preset as the editor uses it: values above 5 count as 5.
std::uint64_t shown_sequence_preset(const Preferences& preferences);
// The stored length in tenths, rounded half away from zero, held to 0 … 4294967295 (a length
// that is not a number gives 0).
std::uint32_t shown_transition_length(double seconds);

// What choosing a length stores: the tenths as seconds (15 gives exactly 1.5).
double transition_seconds_of(std::uint32_t tenths);

}  // namespace shell::settings
