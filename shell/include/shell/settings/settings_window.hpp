#pragma once
// The Settings window: at most one, a sidebar of pages beside the selected page's content, a
// title bar with the window's title in its middle. It redraws when the preferences or the
// update checker change, follows the desktop's appearance, and closes on shell::CloseDocument.

#include <optional>
#include <vector>

#include "platform/kit/components/root.hpp"
#include "platform/ui/app.hpp"
#include "platform/ui/subscription.hpp"
#include "platform/ui/window_options.hpp"
#include "shell/settings/settings_page.hpp"

namespace shell::settings {

// Below this width the sidebar shows icons only, 52 px wide, and the page is compact.
inline constexpr float kNarrowWindow = 640;
inline constexpr float kSidebarWidth = 200;
inline constexpr float kNarrowSidebarWidth = 52;

class Settings {
  public:
    SettingsPage page = SettingsPage::general();
    std::vector<AppSettingsPage> app_pages;
    std::vector<platform::ui::Subscription> subscriptions;
    platform::ui::FocusHandle focus;

    platform::ui::AnyElement render(platform::ui::Window& window,
                                    platform::ui::Context<Settings>& cx);
};

// The window opened last; its handle may name a window that has closed since.
struct SettingsWindow {
    platform::ui::WindowHandle<platform::kit::Root> handle;
    platform::ui::WeakEntity<Settings> view;
};

// 760 × 540, at least 480 × 400, titled "Settings", with a transparent title bar.
platform::ui::WindowOptions settings_window_options();

// Makes the view for a new window: General, the application's pages, its observations and its
// focus. The window's root is the kit Root around it.
platform::ui::Entity<Settings> create_settings_view(platform::ui::Window& window,
                                                    platform::ui::App& app);

// Brings the open Settings window forward (keeping its page), or opens a new one on General.
void open_settings_window(platform::ui::App& app);

// open_settings_window, then shows `page`.
void open_settings_page(const SettingsPage& page, platform::ui::App& app);

// shell::OpenSettings and shell::AiConnectSettings at the application level.
std::vector<platform::ui::Subscription> listen_for_settings_actions(platform::ui::App& app);

}  // namespace shell::settings
