/*
 * Turns outside requests to quit into calls on one handler. A signal writes a byte to a pipe, the
 * notifier wakes the event loop, and signal_arrived empties the pipe before it calls the handler;
 * a session commit that allows interaction calls the same handler directly. The pipe and the saved
 * dispositions are shared by the whole process, so only one object may exist at a time.
 */
#include "qt_terminate_signals.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <csignal>

namespace platform::ui {

namespace {

int pipe_fds[2] = {-1, -1};
struct sigaction previous_term;
struct sigaction previous_int;

// Only async-signal-safe work: one byte into the pipe.
void on_signal(int) {
    // The write may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(pipe_fds[1], &byte, 1);
    errno = saved;
}

}  // namespace

TerminateSignals::TerminateSignals(Fn<bool()> handler, Fn<void()> session_end)
    : handler_(std::move(handler)), session_end_(std::move(session_end)) {
    // Non-blocking at both ends: a full pipe cannot stall the signal handler, and the draining
    // read returns once the pipe is empty.
    if (::pipe2(pipe_fds, O_CLOEXEC | O_NONBLOCK) == 0) {
        struct sigaction action {};
        action.sa_handler = on_signal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(SIGTERM, &action, &previous_term);
        sigaction(SIGINT, &action, &previous_int);
        notifier_ = std::make_unique<QSocketNotifier>(pipe_fds[0], QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, this,
                         [this] { signal_arrived(); });
    }
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QObject::connect(app, &QGuiApplication::commitDataRequest, this,
                         [this](QSessionManager& manager) { commit_data(manager); });
    }
}

TerminateSignals::~TerminateSignals() {
    if (!notifier_) return;
    // The old dispositions come back before the pipe is closed, so that a late signal does not
    // write to a closed descriptor.
    sigaction(SIGTERM, &previous_term, nullptr);
    sigaction(SIGINT, &previous_int, nullptr);
    notifier_.reset();
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
    pipe_fds[0] = pipe_fds[1] = -1;
}

void TerminateSignals::signal_arrived() {
    char bytes[16];
    // Several signals waiting in the pipe lead to one handler call.
    while (::read(pipe_fds[0], bytes, sizeof bytes) > 0) {
    }
    handler_();
}

void TerminateSignals::commit_data(QSessionManager& manager) {
    // Without interaction the session ends regardless; the handler is asked only when it can
    // still cancel, and otherwise the application keeps what it must before it is ended.
    if (!manager.allowsInteraction()) {
        if (session_end_) session_end_();
        return;
    }
    const bool quits = handler_();
    manager.release();
    if (!quits) manager.cancel();
}

}  // namespace platform::ui
