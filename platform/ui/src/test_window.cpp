#include "platform/ui/test_window.hpp"

namespace platform::ui {

TestWindow::TestWindow(TestApp& app, AnyWindowHandle handle) : app_(&app), handle_(handle) {
    window().set_dump_enabled(true);
}

Window& TestWindow::window() const {
    Window* window = app_->app().find_window(handle_.id());
    if (!window) detail::fatal("test window used after it closed", "");
    return *window;
}

TestPlatformWindow& TestWindow::platform_window() const {
    return static_cast<TestPlatformWindow&>(window().platform_window());
}

int TestWindow::settle(int max_frames) {
    int drawn = 0;
    while (drawn < max_frames && is_open() && frame_requested()) {
        draw();
        ++drawn;
    }
    return drawn;
}

Pixmap TestWindow::render(float scale, Hsla clear) const {
    return render_scene(scene(), window().viewport_size(), scale, clear);
}

std::expected<void, std::string> render_png(const Window& window, const std::filesystem::path& path,
                                            float scale) {
    return write_png(render_scene(window.scene(), window.viewport_size(), scale, transparent_black()), path);
}

}  // namespace platform::ui
