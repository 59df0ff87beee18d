#pragma once
// The platform on Qt: a QApplication (created here when none exists, as the file panels need
// widgets; quitting when the last window closes is off), posted events for main-thread steps,
// QTimer timers, a background thread pool with three priority queues, and the desktop
// services through Qt: the clipboard, QDesktopServices, QFileDialog panels (qt_file_panels.hpp),
// the desktop portal's settings over D-Bus, the file manager's ShowItems over D-Bus,
// SIGTERM, SIGINT and the session manager as requests to quit.

#include <memory>

#include "platform/ui/platform.hpp"

namespace platform::ui {

class QtPlatform final : public Platform {
public:
    // argc and argv must outlive the platform, as QApplication requires. The application id
    // (the bundle id) names the desktop file, which gives the windows their Wayland app id.
    QtPlatform(int& argc, char** argv, std::string_view app_id = {});
    ~QtPlatform() override;

    std::shared_ptr<Dispatcher> dispatcher() override;
    WallTime wall_now() const override;
    void run(Fn<void()> on_launched) override;
    void quit() override;

    void write_clipboard_text(std::string text) override;
    std::optional<std::string> read_clipboard_text() override;
    void open_url(std::string_view url) override;
    // Asks the file manager to show the file (org.freedesktop.FileManager1.ShowItems); opens
    // the file's folder when no file manager answers.
    void reveal(const std::filesystem::path& path) override;
    void prompt_for_paths(const PathPromptOptions& options, OneshotSender<PathsAnswer> answer) override;
    void prompt_for_new_path(const std::filesystem::path& directory, const std::string& suggested_name,
                             OneshotSender<NewPathAnswer> answer) override;

    // LUMORA_APPEARANCE=light|dark, else the portal's colour scheme, else the lightness of the
    // palette's window colour; a change of the portal's scheme reaches every window.
    Appearance appearance() const override;
    // LUMORA_REDUCE_MOTION=1|0, else the portal's animations setting inverted, else off.
    bool reduce_motion() const override;
    // Runs after the portal reports a change of its animations setting.
    void set_reduce_motion_handler(Fn<void()> on_change) override;
    // The portal's button-layout, else the default layout.
    WindowButtonLayout window_button_layout() const override;
    void set_window_buttons_handler(Fn<void()> on_change) override;
    // QLocale's UI languages, which follow LANGUAGE, then LC_ALL, LC_MESSAGES and LANG.
    std::vector<std::string> preferred_languages() const override;
    // The XDG user folders, falling back to ~/Videos, ~/Pictures and ~/Documents.
    std::filesystem::path standard_folder(StandardFolder folder) const override;
    void set_terminate_handler(Fn<bool()> handler) override;
    // The session manager's commit-data request when it allows no interaction.
    void set_session_end_handler(Fn<void()> handler) override;
    void set_open_urls_handler(Fn<void(std::vector<std::string>)> handler) override;

    // Single instance per application id (the bundle id) and user. When another instance
    // runs, hands it the paths as file URLs, which reach its open-URLs handler, and returns
    // false: this process should end. Otherwise listens for later launches and returns true.
    bool become_single_instance(const std::vector<std::filesystem::path>& paths);
    // A QRasterWindow, frameless unless LUMORA_SSD=1 keeps the desktop's decorations.
    std::unique_ptr<PlatformWindow> open_window(const PlatformWindowOptions& options) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform::ui
