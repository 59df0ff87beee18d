/*
 * Offers file prompts and window commands on top of the platform and the app's list of windows. A
 * prompt hands the platform the sending end of a one-shot channel and returns the receiving end,
 * so the answer can come later. The window commands look each handle up again before they use it.
 */
#include "platform/ui/desktop.hpp"

#include "platform/ui/window.hpp"

namespace platform::ui {

Pending<PathsAnswer> prompt_for_paths(App& app, const PathPromptOptions& options) {
    auto [sender, receiver] = oneshot<PathsAnswer>();
    app.platform().prompt_for_paths(options, std::move(sender));
    // AppReleased is the fallback answer that goes with the receiver.
    return Pending<PathsAnswer>(std::move(receiver), std::unexpected(UiError::AppReleased));
}

Pending<NewPathAnswer> prompt_for_new_path(App& app, const std::filesystem::path& directory,
                                           const std::string& suggested_name) {
    auto [sender, receiver] = oneshot<NewPathAnswer>();
    app.platform().prompt_for_new_path(directory, suggested_name, std::move(sender));
    return Pending<NewPathAnswer>(std::move(receiver), std::unexpected(UiError::AppReleased));
}

void activate(App& app, bool) {
    // The active window is preferred; without one the first listed window is taken, and with no
    // windows nothing happens.
    std::optional<AnyWindowHandle> target = app.active_window();
    if (!target) {
        const auto windows = app.windows();
        if (windows.empty()) return;
        target = windows.front();
    }
    // find_window may give null for a handle, in which case there is nothing to activate.
    if (Window* window = app.find_window(target->id())) window->activate();
}

void hide(App& app) {
    for (const AnyWindowHandle& handle : app.windows()) {
        if (Window* window = app.find_window(handle.id())) window->minimize();
    }
}

void hide_other_apps(App&) {}

void unhide_all(App& app) {
    for (const AnyWindowHandle& handle : app.windows()) {
        if (Window* window = app.find_window(handle.id())) window->activate();
    }
}

}  // namespace platform::ui
