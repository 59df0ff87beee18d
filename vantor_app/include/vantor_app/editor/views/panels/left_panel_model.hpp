#pragma once
// What the left panel shows, as plain data: its tabs in the UI mode, the tab byte after the
// simple mode's reset, the ready-made titles and generated clips, which transition is marked as
// the default, and the history rows.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "document/history/history.hpp"
#include "document/transition.hpp"
#include "ui/i18n/app_texts.hpp"

namespace vantor_app::editor::panels {

// The tab byte's values.
inline constexpr std::uint8_t left_tab_media = 0;
inline constexpr std::uint8_t left_tab_titles = 1;
inline constexpr std::uint8_t left_tab_effects = 2;
inline constexpr std::uint8_t left_tab_transitions = 3;
inline constexpr std::uint8_t left_tab_history = 4;

struct LeftTab {
    std::uint8_t id = 0;
    ui::AppText label;
    ui::AppText help;
};

// Media, Titles and Effects; in the advanced mode also Transitions and History.
std::vector<LeftTab> left_tab_entries(bool advanced);

// The tab byte as the panel shows it: 3 or more becomes Media in the simple mode.
std::uint8_t settle_left_tab(std::uint8_t tab, bool advanced);

// The position of the entry whose id is `tab`, or 0 when none is.
std::size_t left_tab_position(std::span<const LeftTab> entries, std::uint8_t tab);

// A ready-made title style or a generated clip: its id, name, description, and the name other
// editors use.
struct PanelItem {
    std::string_view id;
    ui::AppText name;
    ui::AppText description;
    std::string_view conventional_name;
};

// "headline", "lower_third", "credits", "subscribe".
std::span<const PanelItem> title_styles();
// "matte", "adjustment".
std::span<const PanelItem> generated_clips();

// The row's kind is the one the `transition` preference names (0 crossfade, 1 dip to black,
// 2 dip to white, 3 wipe, 4 push); the others are never the default.
bool is_default_transition(document::TransitionType type, std::uint8_t preference);

struct HistoryRow {
    std::string_view label;
    // min(current, count - 1).
    bool highlighted = false;
    // After the current step: what redo would bring back.
    bool muted = false;
};

// Step i's row; i below the step count.
HistoryRow history_row(const document::history::History& history, std::size_t i);
// One row per step, oldest first.
std::vector<HistoryRow> history_rows(const document::history::History& history);

}  // namespace vantor_app::editor::panels
