#include "shell/settings/editing_options.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "ui/i18n/language.hpp"

namespace shell::settings {
namespace {

// The label of the option shown for a stored value, empty when none matches.
template <class V>
std::string shown_label(const std::vector<ChoiceOption<V>>& options, V current) {
    const auto index = chosen_option(options, current);
    return index ? options[*index].label : std::string();
}

TEST(EditingOptions, LabelsAndValues) {
    ui::set_ui_language(ui::UiLanguage::en);
    const auto presets = sequence_preset_options();
    ASSERT_EQ(presets.size(), 6u);
    EXPECT_EQ(presets.front(), (ChoiceOption<std::uint64_t>{"Widescreen HD", 0}));
    EXPECT_EQ(presets.back(), (ChoiceOption<std::uint64_t>{"Widescreen 720p", 5}));
    const auto transitions = default_transition_options();
    ASSERT_EQ(transitions.size(), 5u);
    EXPECT_EQ(transitions[0].label, "Crossfade");
    EXPECT_EQ(transitions[4], (ChoiceOption<std::uint8_t>{"Push", 4}));
    EXPECT_EQ(transition_length_options(),
              (std::vector<ChoiceOption<std::uint32_t>>{
                  {"0.5 s", 5}, {"1 s", 10}, {"1.5 s", 15}, {"2 s", 20}}));
    ui::set_ui_language(ui::UiLanguage::de);
    EXPECT_EQ(sequence_preset_options()[0].label, "Breitbild HD");
    EXPECT_EQ(transition_length_options()[1].label, "1 s");
    ui::set_ui_language(ui::UiLanguage::en);
}

TEST(EditingOptions, ShownOptionForStoredValues) {
    Preferences p;
    p.sequence_preset = 9;
    EXPECT_EQ(shown_label(sequence_preset_options(), shown_sequence_preset(p)), "Widescreen 720p");
    EXPECT_EQ(shown_label(default_transition_options(), std::uint8_t{7}), "");
    const struct {
        double seconds;
        std::string_view label;
    } lengths[] = {{1.04, "1 s"}, {1.0, "1 s"},   {0.75, ""},  {2.5, ""},
                   {-1, ""},      {1.5, "1.5 s"}, {1e300, ""}, {std::nan(""), ""}};
    for (const auto& row : lengths) {
        EXPECT_EQ(shown_label(transition_length_options(), shown_transition_length(row.seconds)),
                  row.label)
            << row.seconds;
    }
    EXPECT_EQ(transition_seconds_of(15), 1.5);
    EXPECT_EQ(transition_seconds_of(5), 0.5);
}

}  // namespace
}  // namespace shell::settings
