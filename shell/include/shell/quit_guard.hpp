#pragma once
// Quitting never drops unsaved work without asking: every request to terminate (the program's
// own quit, SIGTERM, SIGINT, the session manager) that meets unsaved work is cancelled and
// comes back, through the quit-request channel, as the editor's own quit request, which asks
// about the unsaved documents and then quits for real. Main thread, except where said.

#include <mutex>
#include <optional>

#include "platform/ui/app.hpp"
#include "platform/ui/async_app.hpp"
#include "platform/ui/channel.hpp"
#include "platform/ui/platform.hpp"
#include "platform/ui/task.hpp"

namespace shell {

// The quit-request channel's empty message.
struct QuitRequest {};
using QuitRequestSender = platform::ui::Sender<QuitRequest>;
using QuitRequestReceiver = platform::ui::Receiver<QuitRequest>;

// Whether some open document has changes that are not saved; the editor keeps it. Any thread.
bool unsaved_work();
void set_unsaved_work(bool unsaved);

// A once-only cell holding one sender of the quit-request channel.
class QuitRequestCell {
  public:
    // Keeps the first sender; a later one is dropped and false returned.
    bool fill(QuitRequestSender sender);
    bool is_filled() const;
    // False when the cell is empty or the channel's receiver is gone.
    bool send() const;

  private:
    mutable std::mutex mutex_;
    std::optional<QuitRequestSender> sender_;
};

// The process's cell, which the run step fills.
QuitRequestCell& quit_request_cell();

// The answer to one request to terminate: terminate when quitting was confirmed or nothing is
// unsaved; otherwise cancel, after posting a quit request when the cell holds a sender.
platform::ui::TerminateAnswer terminate_request_answer(bool confirmed, bool unsaved,
                                                       const QuitRequestCell& cell);

// Answers every request to terminate from the process's flags and `cell`.
void install_quit_guard(platform::ui::App& app, QuitRequestCell& cell = quit_request_cell());

// Runs the installed hooks' quit request, inside an update, for each message, until the
// channel ends.
platform::ui::Task<> quit_request_task(platform::ui::AsyncApp app, QuitRequestReceiver receiver);

// After a window closed: quits when the main window (the `MainWindow` global) is no longer
// open, or, without one, when no window is open any more.
void quit_when_main_window_gone(platform::ui::App& app);

}  // namespace shell
