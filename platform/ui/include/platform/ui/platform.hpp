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

#include "platform/ui/channel.hpp"
#include "platform/ui/dispatcher.hpp"
#include "platform/ui/error.hpp"
#include "platform/ui/fn.hpp"
#include "platform/ui/platform_window.hpp"
#include "platform/ui/window_buttons.hpp"

namespace platform::ui {

enum class Appearance { Light, Dark };
// What a window shows: the desktop's appearance, or light or dark whatever the desktop's is.
enum class AppearanceChoice { System, Light, Dark };

// What an open panel lets the user choose.
struct PathPromptOptions {
    bool files = true;
    bool directories = false;
    bool multiple = false;
    std::optional<std::string> prompt_label;  // the confirming button's text
};
// The chosen paths, none when the user cancelled.
using PathsAnswer = Result<std::optional<std::vector<std::filesystem::path>>>;
using NewPathAnswer = Result<std::optional<std::filesystem::path>>;

// A question with answers in order; the answer is the chosen index, none when dismissed.
enum class PromptLevel { Info, Warning, Critical };
enum class AnswerRole { Default, Cancel, Plain };
struct PromptAnswer {
    std::string label;
    AnswerRole role = AnswerRole::Plain;
};
struct PromptRequest {
    PromptLevel level = PromptLevel::Info;
    std::string message;
    std::optional<std::string> detail;
    std::vector<PromptAnswer> answers;
};

// The answer to a request to quit.
enum class TerminateAnswer { Terminate, Cancel };

enum class StandardFolder { Home, Videos, Pictures, Documents, Temp };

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
    // Opens a URL ("https:", "mailto:") or an absolute path (a folder) with the desktop's
    // handler for it.
    virtual void open_url(std::string_view url) = 0;
    // Shows the file in the desktop's file manager.
    virtual void reveal(const std::filesystem::path& path) = 0;

    // File panels: the answer goes to the sender once the user has chosen or cancelled.
    virtual void prompt_for_paths(const PathPromptOptions& options, OneshotSender<PathsAnswer> answer) = 0;
    virtual void prompt_for_new_path(const std::filesystem::path& directory, const std::string& suggested_name,
                                     OneshotSender<NewPathAnswer> answer) = 0;
    // A prompt of the desktop's own, answered through the receiver; none when the desktop
    // offers none and the window draws its own.
    virtual std::optional<OneshotReceiver<std::optional<std::size_t>>> native_prompt(const PromptRequest&) {
        return std::nullopt;
    }

    virtual Appearance appearance() const = 0;
    virtual bool reduce_motion() const = 0;
    // on_change runs on the main thread after the desktop's reduce-motion setting changed.
    virtual void set_reduce_motion_handler(Fn<void()> on_change) = 0;
    // Where the desktop puts window buttons; on_change runs after that changed.
    virtual WindowButtonLayout window_button_layout() const = 0;
    virtual void set_window_buttons_handler(Fn<void()> on_change) = 0;
    // The user's languages, most preferred first, as BCP 47 tags ("de-AT").
    virtual std::vector<std::string> preferred_languages() const = 0;
    virtual std::filesystem::path standard_folder(StandardFolder folder) const = 0;

    // Requests to quit from outside the application (signals, the session manager) ask the
    // handler, which answers whether the application quits.
    virtual void set_terminate_handler(Fn<bool()> handler) = 0;
    // The desktop session ends without letting the application ask anything (a logout without
    // interaction): the handler runs once, before the process is ended. Desktops without such a
    // notice never call it.
    virtual void set_session_end_handler(Fn<void()> handler) { (void)handler; }
    // Lists of "file://" URLs that the desktop asks the application to open, delivered on the
    // main thread.
    virtual void set_open_urls_handler(Fn<void(std::vector<std::string>)> handler) = 0;

    // Opens a desktop window; it shows once options.show is set and its first frame is
    // presented.
    virtual std::unique_ptr<PlatformWindow> open_window(const PlatformWindowOptions& options) = 0;
};

}  // namespace platform::ui
