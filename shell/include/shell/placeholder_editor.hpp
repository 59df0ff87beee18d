#pragma once
// What the first window shows until the editor application exists: the title bar with the
// compact menu strip, the logo and the display name. It answers the five window actions
// (Minimize, ZoomWindow, About, ContactSupport, SetAppearance) and rebuilds the menus when the
// preferences, the appearance or the AI Connect session change. It has no hooks, no key
// bindings, no AI tools, keeps no document and leaves recoverable work on disk.

#include <vector>

#include "platform/ui/app.hpp"
#include "platform/ui/subscription.hpp"
#include "shell/editor_application.hpp"

namespace shell {

// The first window's view.
class PlaceholderView {
  public:
    std::vector<platform::ui::Subscription> subscriptions;
    platform::ui::FocusHandle focus;

    platform::ui::AnyElement render(platform::ui::Window& window,
                                    platform::ui::Context<PlaceholderView>& cx);
};

class PlaceholderEditor final : public EditorApplication {
  public:
    std::shared_ptr<AppHooks> hooks() const override;
    std::vector<platform::ui::KeyBinding> key_bindings() const override { return {}; }
    // No tools: every call is unknown.
    std::shared_ptr<ai::ToolHost> tool_host() const override;
    platform::ui::AnyView open_root(platform::ui::Window& window, platform::ui::App& app,
                                    RecentFiles recent) override;
    // Logs "{n} recoverable documents wait for the editor" at info; the slots stay on disk.
    void start_up(platform::ui::Window& window, platform::ui::App& app,
                  std::vector<document::RecoverySlot> slots,
                  std::vector<std::filesystem::path> paths) override;
    // Logs "asked to open {path}" for each path, in order.
    void open_paths(platform::ui::App& app,
                    const std::vector<std::filesystem::path>& paths) override;
    bool close_check(platform::ui::Window&, platform::ui::App&) override { return true; }
    // Nothing is unsaved: this run's session folder is removed.
    void keep_for_recovery(platform::ui::App& app) override;
};

}  // namespace shell
