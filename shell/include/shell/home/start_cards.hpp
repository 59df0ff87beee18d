#pragma once
// The repeated pieces of the start screen: the icon tile, the card shadows and focus ring, the
// activatable box every card is built on, the navigation item, the section heading, the page
// header and the task, preset and tool cards.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/div.hpp"
#include "platform/ui/element.hpp"
#include "platform/ui/element_id.hpp"
#include "platform/ui/window.hpp"
#include "shell/home/start_entries.hpp"
#include "ui/theme/colours.hpp"

namespace shell::home {

// A square of side `side` filled with `fill` (corners 12 from side 40 up, else 8) around the
// icon at `icon_side` in the text-on-accent colour.
platform::ui::AnyElement icon_tile(float side, platform::ui::Hsla fill, const std::string& icon,
                                   float icon_side, platform::ui::App& app);

// The elevation of task and sample cards, resting or hovered.
std::vector<platform::ui::BoxShadow> card_shadows(const ui::ThemeColours& c, bool hovered);
// Two rings: 2 px in the screen background inside 4 px in the focus colour.
std::vector<platform::ui::BoxShadow> start_focus_ring(const ui::ThemeColours& c);

// A box with the element id, a tab-stop focus handle kept per `focus_key`, the pointing hand,
// the focus ring while it has keyboard focus, and `action` on a click and on Enter or Space
// while focused.
platform::ui::Div activatable(platform::ui::ElementId id, const std::string& focus_key,
                              platform::ui::Listener<platform::ui::ClickEvent> action,
                              platform::ui::Window& window, platform::ui::App& app);

// A navigation item with the element id `id`; `on_choose` runs on activation. A page's item
// (`page_selected` set) is selected while its page shows and draws its icon in the secondary
// text colour otherwise; an action's item (none) is never selected and draws its icon in the
// text colour.
platform::ui::AnyElement start_nav_item(const std::string& id, const std::string& label,
                                        const std::string& icon, std::optional<std::size_t> badge,
                                        std::optional<bool> page_selected,
                                        platform::ui::Listener<platform::ui::ClickEvent> on_choose,
                                        platform::ui::Window& window, platform::ui::App& app);

platform::ui::AnyElement start_section_heading(std::string title,
                                               std::optional<platform::ui::AnyElement> trailing,
                                               platform::ui::App& app);

platform::ui::AnyElement start_page_header(std::string title, std::string subtitle,
                                           std::optional<platform::ui::AnyElement> trailing,
                                           platform::ui::App& app);

// "task-<id>": the icon tile on `accent`, the title and the description; its tooltip adds
// "Opens a short guide.".
platform::ui::AnyElement start_task_card(const StartEntry& entry, platform::ui::Hsla accent,
                                         platform::ui::Window& window, platform::ui::App& app);

// "preset-<id>": a bordered row with a muted tile, the title and the description.
platform::ui::AnyElement start_preset_card(const StartEntry& entry, platform::ui::Window& window,
                                           platform::ui::App& app);

// "tool-<id>": the preset card with one-line texts and the task card's tooltip.
platform::ui::AnyElement start_tool_card(const ToolEntry& entry, platform::ui::Window& window,
                                         platform::ui::App& app);

}  // namespace shell::home
