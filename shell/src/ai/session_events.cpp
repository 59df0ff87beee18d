/*
 * Carries events and replies between threads. Both ends of a reply slot share one ReplyCell, whose
 * mutex guards the value and whose eventfd wakes a receiver that is also watching a socket. The
 * queue keeps events for wait_next, or passes them on through forward_ when that is set, until
 * close ends it.
 */
#include "shell/ai/session_events.hpp"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>

namespace shell::ai {

struct ReplyCell {
    std::mutex mutex;
    std::optional<ReplyResult> value;
    bool closed = false;
    // An eventfd can sit in the same poll call as the socket, which a condition variable cannot.
    base::UniqueFd event{::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)};

    void signal() {
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(event.get(), &one, sizeof one);
    }
};

ReplySender& ReplySender::operator=(ReplySender&& other) noexcept {
    if (this != &other) {
        // Close the cell being replaced first, or its receiver would go on waiting for a sender
        // that is gone.
        close();
        cell_ = std::move(other.cell_);
    }
    return *this;
}

ReplySender::~ReplySender() {
    close();
}

void ReplySender::send(ReplyResult result) {
    if (!cell_) return;
    std::lock_guard lock(cell_->mutex);
    // The first reply stands; a second one, or one after close, is dropped.
    if (cell_->value || cell_->closed) return;
    cell_->value = std::move(result);
    cell_->signal();
}

void ReplySender::close() {
    if (!cell_) return;
    {
        std::lock_guard lock(cell_->mutex);
        cell_->closed = true;
        cell_->signal();
    }
    cell_.reset();
}

ReplyReceiver::Outcome ReplyReceiver::wait(int socket) {
    while (true) {
        {
            std::lock_guard lock(cell_->mutex);
            // The value is tested before closed, so a reply sent just before the sender was
            // destroyed still arrives.
            if (cell_->value) return std::move(*cell_->value);
            if (cell_->closed) return SlotClosed{};
        }
        pollfd fds[2] = {{cell_->event.get(), POLLIN, 0}, {socket, POLLRDHUP, 0}};
        if (::poll(fds, 2, -1) < 0 && errno != EINTR) return SlotClosed{};
        // Reading resets the eventfd counter; otherwise poll would return at once each time. The
        // loop then looks at the cell again under its lock.
        if (fds[0].revents & POLLIN) {
            uint64_t count;
            [[maybe_unused]] ssize_t n = ::read(cell_->event.get(), &count, sizeof count);
            continue;
        }
        if (fds[1].revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) return PeerHungUp{};
    }
}

std::pair<ReplySender, ReplyReceiver> make_reply_slot() {
    auto cell = std::make_shared<ReplyCell>();
    return {ReplySender(cell), ReplyReceiver(cell)};
}

void answer_call(SessionEvent::Call call, ReplyResult result) {
    call.reply.send(std::move(result));
}

bool SessionEventQueue::offer(SessionEvent event) {
    {
        std::lock_guard lock(mutex_);
        if (closed_) return false;
        if (forward_) return forward_->send(std::move(event));
        events_.push_back(std::move(event));
    }
    ready_.notify_one();
    return true;
}

std::optional<SessionEvent> SessionEventQueue::wait_next() {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [&] { return closed_ || !events_.empty(); });
    // The wait ends with an empty queue only after close, so nullopt tells the consumer to stop.
    if (events_.empty()) return std::nullopt;
    SessionEvent event = std::move(events_.front());
    events_.pop_front();
    return event;
}

void SessionEventQueue::close() {
    // Declared outside the locked block so that the events are destroyed after mutex_ is released.
    std::deque<SessionEvent> dropped;
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        dropped.swap(events_);
        forward_.reset();
    }
    ready_.notify_all();
}

}  // namespace shell::ai
