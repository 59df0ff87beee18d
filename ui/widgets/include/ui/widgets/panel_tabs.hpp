#pragma once
// The row of tabs at the top of a side panel: one tab per page, the selected one underlined, a
// choice reported to the owner (who keeps the selection). When the panel is too narrow the row
// keeps as many leading tabs as fit, always the selected one, and offers the rest in a "More"
// menu at its end. It decides with its width from the previous frame, stored during layout, so
// a resize settles one frame later. The row is one tab stop, named by its selected tab; while
// its focus is keyboard-visible the selected tab's label wears the focus ring. Left/Up,
// Right/Down, Home and End move the selection while it has the keyboard focus.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/ui/element.hpp"
#include "platform/ui/element_id.hpp"
#include "platform/ui/fn.hpp"
#include "platform/ui/window.hpp"

namespace ui::components::tabs {

using TabSelect = platform::ui::Shared<void(std::size_t, platform::ui::Window&, platform::ui::App&)>;

struct PanelTabs {
    std::vector<std::string> labels;
    std::vector<std::optional<std::string>> long_names;  // by tab; shown in the tab's tooltip
    platform::ui::ElementId id;
    std::size_t selected = 0;  // at or beyond the number of tabs: none
    TabSelect on_select;

    platform::ui::AnyElement render(platform::ui::Window& window, platform::ui::App& app) &&;
};

inline constexpr float tab_gap = 4;

// Which tabs the row shows, given each tab's width, the "More" button's text width, the room
// (none on the first frame: every tab) and the selected index.
std::vector<bool> choose_shown_tabs(std::span<const float> tab_widths, float more_width,
                                    std::optional<float> available, std::size_t selected);

// The selection a key moves to ("left", "up", "right", "down", "home", "end"), or none for any
// other key or an empty row.
std::optional<std::size_t> tab_after_key(std::string_view key, std::size_t selected, std::size_t count);

platform::ui::AnyElement render_tab_overflow_view(PanelTabs tabs, platform::ui::Window& window,
                                                  platform::ui::App& app);

}  // namespace ui::components::tabs
