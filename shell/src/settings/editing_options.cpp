/*
 * Supplies the choices of the editing page's dropdowns and converts between them and the stored
 * preferences. Presets and transitions are kept as positions in a list, lengths as whole tenths of
 * a second, so that dropdown values compare exactly.
 */
#include "shell/settings/editing_options.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/json_number.hpp"
#include "ui/i18n/app_texts.hpp"

namespace shell::settings {

std::vector<ChoiceOption<std::uint64_t>> sequence_preset_options() {
    using enum ui::AppText;
    // The position is what gets saved, so reordering these would change the meaning of saved
    // preferences.
    constexpr std::array keys{format_hd,       format_4k,     format_vertical,
                              format_portrait, format_square, format_720p};
    std::vector<ChoiceOption<std::uint64_t>> options;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        options.push_back({std::string(ui::app_texts(keys[i])), i});
    }
    return options;
}

std::vector<ChoiceOption<std::uint8_t>> default_transition_options() {
    using enum ui::AppText;
    // The stored value is the option's place here, not the transition kind's own number.
    constexpr std::array keys{transition_crossfade, transition_dip_black, transition_dip_white,
                              transition_wipe, transition_push};
    std::vector<ChoiceOption<std::uint8_t>> options;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        options.push_back({std::string(ui::app_texts(keys[i])), static_cast<std::uint8_t>(i)});
    }
    return options;
}

std::vector<ChoiceOption<std::uint32_t>> transition_length_options() {
    std::vector<ChoiceOption<std::uint32_t>> options;
    for (double seconds : {0.5, 1.0, 1.5, 2.0}) {
        // 1.5 s becomes 15.
        const double tenths = std::clamp(std::trunc(seconds * 10), 0.0, 4294967295.0);
        options.push_back({transition_length_label(seconds), static_cast<std::uint32_t>(tenths)});
    }
    return options;
}

std::string transition_length_label(double seconds) {
    return base::plain_double_text(seconds, base::WholeNumbers::Plain) + " s";
}

std::uint64_t shown_sequence_preset(const Preferences& preferences) {
    // 5 is the last position in sequence_preset_options; a stored 9 is shown as that one.
    return std::min<std::uint64_t>(preferences.sequence_preset, 5);
}

std::uint32_t shown_transition_length(double seconds) {
    const double tenths = std::round(seconds * 10);
    // Written as a negation so that NaN also gives 0, as do negative lengths and those that round
    // to nothing, such as 0.04 s.
    if (!(tenths > 0)) return 0;
    return static_cast<std::uint32_t>(std::min(tenths, 4294967295.0));
}

double transition_seconds_of(std::uint32_t tenths) {
    // The way back from a picked option: 15 gives 1.5 s.
    return static_cast<double>(tenths) / 10;
}

}  // namespace shell::settings
