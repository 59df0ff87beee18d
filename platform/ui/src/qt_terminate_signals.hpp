#pragma once
// Requests to quit from outside the process: SIGTERM and SIGINT, turned by a self-pipe into a
// main-thread call, and the session manager's commit-data request, cancelled when the
// handler declines; a commit without interaction only tells the session-end callback. While one of these exists the two signals are caught; the old
// dispositions come back when it goes.

#include <QObject>
#include <memory>

#include "platform/ui/fn.hpp"

class QSessionManager;
class QSocketNotifier;

namespace platform::ui {

class TerminateSignals final : public QObject {
  public:
    // handler() answers whether the application quits; session_end() runs when the session
    // ends without interaction, so nothing can be asked.
    TerminateSignals(Fn<bool()> handler, Fn<void()> session_end);
    ~TerminateSignals() override;

  private:
    void signal_arrived();
    void commit_data(QSessionManager& manager);

    Fn<bool()> handler_;
    Fn<void()> session_end_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace platform::ui
