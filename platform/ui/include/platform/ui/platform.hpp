#pragma once
// Platform: what the framework asks of the desktop (windows among it). QtPlatform serves it with Qt; TestPlatform
// with fakes that tests script and inspect.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/dispatcher.hpp"
#include "platform/ui/fn.hpp"
#include "platform/ui/platform_window.hpp"

namespace platform::ui {

enum class Appearance { Light, Dark };

using WallTime = std::chrono::system_clock::time_point;

class Platform {
public:
    virtual ~Platform() = default;

    // The main thread's dispatcher; its clock is the monotonic clock of the application.
    virtual std::shared_ptr<Dispatcher> dispatcher() = 0;
    virtual WallTime wall_now() const = 0;

    // Runs the main loop. on_launched runs once, on the main thread, when the loop has started;
    // run returns when quit() has ended the loop.
    virtual void run(Fn<void()> on_launched) = 0;
    virtual void quit() = 0;

    virtual void write_clipboard_text(std::string text) = 0;
    virtual std::optional<std::string> read_clipboard_text() = 0;
    virtual void open_url(std::string_view url) = 0;
    // Shows the file in the desktop's file manager.
    virtual void reveal(const std::filesystem::path& path) = 0;

    virtual Appearance appearance() const = 0;
    virtual bool reduce_motion() const = 0;
    // The user's languages, most preferred first, as BCP 47 tags ("de-AT").
    virtual std::vector<std::string> preferred_languages() const = 0;

    // Opens a desktop window; it shows once options.show is set and its first frame is
    // presented.
    virtual std::unique_ptr<PlatformWindow> open_window(const PlatformWindowOptions& options) = 0;
};

}  // namespace platform::ui
