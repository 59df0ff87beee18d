#pragma once
// The platform on Qt: a QApplication (created here when none exists; quitting when the last
// window closes is off), posted events for main-thread steps, QTimer timers, a background
// thread pool with three priority queues, and the desktop services through Qt.

#include <memory>

#include "platform/ui/platform.hpp"

namespace platform::ui {

class QtPlatform final : public Platform {
public:
    // argc and argv must outlive the platform, as QApplication requires.
    QtPlatform(int& argc, char** argv);
    ~QtPlatform() override;

    std::shared_ptr<Dispatcher> dispatcher() override;
    WallTime wall_now() const override;
    void run(Fn<void()> on_launched) override;
    void quit() override;

    void write_clipboard_text(std::string text) override;
    std::optional<std::string> read_clipboard_text() override;
    void open_url(std::string_view url) override;
    void reveal(const std::filesystem::path& path) override;

    // LUMORA_APPEARANCE=light|dark, else the lightness of the palette's window colour.
    Appearance appearance() const override;
    bool reduce_motion() const override;
    std::vector<std::string> preferred_languages() const override;
    // A QRasterWindow, frameless unless LUMORA_SSD=1 keeps the desktop's decorations.
    std::unique_ptr<PlatformWindow> open_window(const PlatformWindowOptions& options) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform::ui
