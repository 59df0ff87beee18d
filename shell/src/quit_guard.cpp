/*
 * Holds back a terminate request while there is unsaved work and passes it to the app as a message
 * instead. The guard answers the platform at once with Cancel and sends through the cell;
 * quit_request_task receives the message and runs the app's quit hook.
 */
#include "shell/quit_guard.hpp"

#include <algorithm>
#include <atomic>

#include "shell/app_hooks.hpp"
#include "shell/main_window.hpp"

namespace shell {
namespace {

std::atomic<bool> g_unsaved_work{false};

}  // namespace

// The acquire here pairs with the release in set_unsaved_work: a thread that sees the flag also
// sees what was written before it was set.
bool unsaved_work() { return g_unsaved_work.load(std::memory_order_acquire); }

void set_unsaved_work(bool unsaved) { g_unsaved_work.store(unsaved, std::memory_order_release); }

// The first sender stays; a later one is refused with false.
bool QuitRequestCell::fill(QuitRequestSender sender) {
    std::lock_guard lock(mutex_);
    if (sender_) return false;
    sender_.emplace(std::move(sender));
    return true;
}

bool QuitRequestCell::is_filled() const {
    std::lock_guard lock(mutex_);
    return sender_.has_value();
}

// False when the cell is still empty or the send fails.
bool QuitRequestCell::send() const {
    std::lock_guard lock(mutex_);
    return sender_ && sender_->send(QuitRequest{});
}

QuitRequestCell& quit_request_cell() {
    static QuitRequestCell cell;
    return cell;
}

platform::ui::TerminateAnswer terminate_request_answer(bool confirmed, bool unsaved,
                                                       const QuitRequestCell& cell) {
    using platform::ui::TerminateAnswer;
    // A confirmed quit goes through even with unsaved work, otherwise it would be asked about
    // again.
    if (confirmed || !unsaved) return TerminateAnswer::Terminate;
    // The sent message wakes the quit-request task; a closed channel leaves the request
    // cancelled without more.
    (void)cell.send();
    return TerminateAnswer::Cancel;
}

void install_quit_guard(platform::ui::App& app, QuitRequestCell& cell) {
    // The cell is captured by reference and must outlive the handler.
    app.on_terminate_request([&cell](platform::ui::App&) {
        return terminate_request_answer(quit_confirmed(), unsaved_work(), cell);
    });
}

platform::ui::Task<> quit_request_task(platform::ui::AsyncApp app, QuitRequestReceiver receiver) {
    // An empty result from recv ends the loop and the task.
    while (co_await receiver.recv()) {
        (void)app.update([](platform::ui::App& a) { app_hooks(a)->quit(a); });
    }
}

// Quits once the main window is no longer among the open ones, even if others are. Before a main
// window is recorded, it quits only when no window is open.
void quit_when_main_window_gone(platform::ui::App& app) {
    const auto open = app.windows();
    const MainWindow* main = app.try_global<MainWindow>();
    if (!main) {
        if (open.empty()) app.quit();
        return;
    }
    if (std::find(open.begin(), open.end(), main->handle) == open.end()) app.quit();
}

}  // namespace shell
