/*
 * Allows the close when the app is missing or quitting, or no window is given; otherwise the
 * editor decides.
 */
#include "shell/window_close_request.hpp"

namespace shell {

bool window_close_request(platform::ui::App* app, platform::ui::Window* window,
                          EditorApplication& editor) {
    if (!app || app->is_quitting()) return true;
    if (!window) return true;
    return editor.close_check(*window, *app);
}

}  // namespace shell
