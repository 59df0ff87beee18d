#pragma once
// The page bodies of the start screen: Home, Templates, Samples and Learn.

#include <filesystem>
#include <vector>

#include "platform/ui/element.hpp"
#include "shell/app_hooks.hpp"
#include "shell/home/start_screen.hpp"

namespace shell::home::view {

// What one render of the screen hands its page: the document application, the content width,
// the recent files left after the upkeep and the scroll of the page's column.
struct PageInputs {
    const DocumentApp& opener;
    float width;
    const std::vector<std::filesystem::path>& recent;
    const platform::ui::ScrollHandle& scroll;
};

platform::ui::AnyElement home_page(StartScreen& screen, const PageInputs& in,
                                   platform::ui::Window& window,
                                   platform::ui::Context<StartScreen>& cx);
platform::ui::AnyElement templates_page(const PageInputs& in, platform::ui::Window& window,
                                        platform::ui::App& app);
platform::ui::AnyElement samples_page(StartScreen& screen, const PageInputs& in,
                                      platform::ui::Window& window, platform::ui::App& app);

}  // namespace shell::home::view
