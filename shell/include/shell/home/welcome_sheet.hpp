#pragma once
// The welcome sheet over the start screen on the first start: the level choice (new or used to
// such apps), the interface language and the appearance, Start and Skip. Pure: it draws from
// its props and the preferences; the choice and the end go through the callbacks, language and
// appearance straight to the preferences. The sheet is a focus scope.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/color.hpp"
#include "platform/ui/div.hpp"
#include "platform/ui/element.hpp"
#include "platform/ui/fn.hpp"
#include "platform/ui/window.hpp"
#include "ui/widgets/tour.hpp"

namespace shell::home {

struct WelcomeProps {
    std::string app_name;
    std::string craft_name;
    // The level chosen: 0 new, 1 used to such apps.
    platform::ui::Shared<void(std::uint8_t, platform::ui::Window&, platform::ui::App&)> on_choose;
    // Start (true) or Skip.
    platform::ui::Shared<void(bool, platform::ui::Window&, platform::ui::App&)> on_finish;
    platform::ui::Hsla accent_colour;
    std::string app_icon;
    std::uint8_t choice = 0;
};

struct WelcomeLevelCard {
    std::string title;
    std::string id;  // the element id and the focus key: "welcome-new", "welcome-pro"
    std::string description;
    platform::ui::Listener<platform::ui::ClickEvent> choose;
    std::string icon;
    bool selected = false;
};

// The focus key of the card for a choice.
std::string welcome_card_id(std::uint8_t choice);

// The layer "welcome" with the panel "welcome-sheet".
platform::ui::AnyElement render_welcome_sheet(WelcomeProps props, platform::ui::Window& window,
                                              platform::ui::App& app);
platform::ui::AnyElement welcome_level_card(WelcomeLevelCard card, platform::ui::Window& window,
                                            platform::ui::App& app);

// The four steps of the first-run tour, in the interface language.
std::vector<ui::components::tour::TourStep> first_run_tour_steps();

// The language menu's labels, "Same as system (…)" first, then the seven own names.
std::vector<std::string> welcome_language_labels();

}  // namespace shell::home
