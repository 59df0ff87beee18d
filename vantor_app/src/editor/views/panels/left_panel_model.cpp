/*
 * Holds the fixed tables behind the left panel and the rules that turn editor state into what its
 * rows show. Nothing here draws or changes state: the functions take plain values or a history and
 * return values or views of the tables. The panel calls settle_left_tab before it looks up a
 * position, so that the tab is among the visible entries.
 */
#include "vantor_app/editor/views/panels/left_panel_model.hpp"

#include <algorithm>
#include <array>

namespace vantor_app::editor::panels {

using ui::AppText;

namespace {

// The order counts: outside advanced mode only the first three entries are shown.
constexpr std::array<LeftTab, 5> all_tabs{{
    {left_tab_media, AppText::panel_media, AppText::panel_media_tip},
    {left_tab_titles, AppText::panel_titles, AppText::panel_titles_tip},
    {left_tab_effects, AppText::panel_effects, AppText::panel_effects_tip},
    {left_tab_transitions, AppText::panel_transitions, AppText::panel_transitions_tip},
    {left_tab_history, AppText::panel_history, AppText::panel_history_tip},
}};

// The ids are more than labels: title_card compares them to choose the text size and placement of
// the sample.
constexpr std::array<PanelItem, 4> styles{{
    {"headline", AppText::title_big, AppText::title_big_about, "Essential Graphics"},
    {"lower_third", AppText::title_lower_third, AppText::title_lower_third_about,
     "Essential Graphics"},
    {"credits", AppText::title_credits, AppText::title_credits_about, "Essential Graphics"},
    {"subscribe", AppText::title_subscribe, AppText::title_subscribe_about, "Essential Graphics"},
}};

constexpr std::array<PanelItem, 2> generated{{
    {"matte", AppText::colour_clip, AppText::colour_clip_about, "Color Matte"},
    {"adjustment", AppText::adjustment_clip, AppText::adjustment_clip_about, "Adjustment Layer"},
}};

}  // namespace

std::vector<LeftTab> left_tab_entries(bool advanced) {
    return {all_tabs.begin(), all_tabs.begin() + (advanced ? 5 : 3)};
}

std::uint8_t settle_left_tab(std::uint8_t tab, bool advanced) {
    // Relies on the advanced-only tabs having ids at or above left_tab_transitions and the others
    // lying below it.
    return !advanced && tab >= left_tab_transitions ? left_tab_media : tab;
}

std::size_t left_tab_position(std::span<const LeftTab> entries, std::uint8_t tab) {
    const auto it =
        std::ranges::find_if(entries, [tab](const LeftTab& entry) { return entry.id == tab; });
    // A tab that is not among the entries falls back to the first position.
    return it == entries.end() ? 0 : std::size_t(it - entries.begin());
}

std::span<const PanelItem> title_styles() {
    return styles;
}

std::span<const PanelItem> generated_clips() {
    return generated;
}

bool is_default_transition(document::TransitionType type, std::uint8_t preference) {
    using T = document::TransitionType;
    constexpr std::array<T, 5> defaults{T::CrossDissolve, T::DipToBlack, T::DipToWhite, T::Wipe,
                                        T::Push};
    // The size check comes first and guards the index. A preference of 3, for example, matches
    // only Wipe.
    return preference < defaults.size() && defaults[preference] == type;
}

// Needs a history with at least one step and an index below the step count; neither is checked
// here.
HistoryRow history_row(const document::history::History& history, std::size_t i) {
    const auto& steps = history.steps();
    // A current index past the end is clamped to the last step: with five steps and a current of
    // 5, row 4 is highlighted and none is muted.
    const std::size_t highlighted = std::min(history.current(), steps.size() - 1);
    return {document::history::label_text(steps[i].label), i == highlighted, i > history.current()};
}

std::vector<HistoryRow> history_rows(const document::history::History& history) {
    std::vector<HistoryRow> rows;
    rows.reserve(history.steps().size());
    for (std::size_t i = 0; i < history.steps().size(); ++i)
        rows.push_back(history_row(history, i));
    return rows;
}

}  // namespace vantor_app::editor::panels
