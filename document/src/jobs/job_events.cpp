/*
 * Carries job ids from worker threads to receivers through a fixed-size ring shared by all the
 * handles. Sender and receiver handles count themselves in the channel, which lets a send fail
 * early when nobody listens and lets a blocked receive end once the senders are gone. Sending
 * never blocks: a full ring returns false. Receiving can poll with try_receive or sleep in receive
 * on the wake counter.
 */
#include "document/jobs/job_events.hpp"

#include <array>
#include <atomic>

namespace document::jobs {
namespace detail {

// A bounded many-producer, many-consumer ring: each cell's sequence number tells whether it is
// free for the send at its position or holds the id for the receive at it. The wake counter
// moves on every successful send and on the last sender's departure; waiting receivers sleep on
// it.
struct JobChannel {
    struct Cell {
        std::atomic<std::size_t> sequence;
        JobId id = 0;
    };

    JobChannel() {
        // Cell i starts out free for the send at position i.
        for (std::size_t i = 0; i < cells.size(); ++i) cells[i].sequence.store(i);
    }

    bool push(JobId id) {
        std::size_t pos = tail.load(std::memory_order_relaxed);
        for (;;) {
            Cell& cell = cells[pos % cells.size()];
            const std::size_t seq = cell.sequence.load(std::memory_order_acquire);
            // Zero means the cell is free for this position, negative that it still holds an id
            // from one lap earlier, and positive that another sender took the position.
            const auto diff = static_cast<std::ptrdiff_t>(seq - pos);
            if (diff == 0) {
                if (tail.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed)) {
                    cell.id = id;
                    // Publishes the id: the release pairs with the acquire in pop, so the id must
                    // be written first.
                    cell.sequence.store(pos + 1, std::memory_order_release);
                    return true;
                }
            } else if (diff < 0) {
                return false;
            } else {
                pos = tail.load(std::memory_order_relaxed);
            }
        }
    }

    std::optional<JobId> pop() {
        std::size_t pos = head.load(std::memory_order_relaxed);
        for (;;) {
            Cell& cell = cells[pos % cells.size()];
            const std::size_t seq = cell.sequence.load(std::memory_order_acquire);
            const auto diff = static_cast<std::ptrdiff_t>(seq - (pos + 1));
            if (diff == 0) {
                if (head.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed)) {
                    const JobId id = cell.id;
                    // Frees the cell for the send one lap on. With 4 cells, position 5 uses cell
                    // 1; push leaves 6 there and pop leaves 9, the next position that maps to it.
                    cell.sequence.store(pos + cells.size(), std::memory_order_release);
                    return id;
                }
            } else if (diff < 0) {
                return std::nullopt;
            } else {
                pos = head.load(std::memory_order_relaxed);
            }
        }
    }

    void wake() {
        wakes.fetch_add(1);
        wakes.notify_all();
    }

    std::array<Cell, job_event_capacity> cells;
    std::atomic<std::size_t> head{0};
    std::atomic<std::size_t> tail{0};
    std::atomic<std::size_t> senders{0};
    std::atomic<std::size_t> receivers{0};
    std::atomic<uint32_t> wakes{0};
};

}  // namespace detail

JobSender::JobSender(std::shared_ptr<detail::JobChannel> channel) : channel_(std::move(channel)) {
    if (channel_) channel_->senders.fetch_add(1);
}

JobSender::JobSender(const JobSender& other) : JobSender(other.channel_) {}

JobSender& JobSender::operator=(const JobSender& other) {
    if (this != &other) {
        // The other handle still holds its own count, so reassigning within one channel cannot
        // bring the count to zero.
        release();
        channel_ = other.channel_;
        if (channel_) channel_->senders.fetch_add(1);
    }
    return *this;
}

JobSender& JobSender::operator=(JobSender&& other) noexcept {
    if (this != &other) {
        release();
        // The moved pointer brings its count along, so the counter is not touched.
        channel_ = std::move(other.channel_);
    }
    return *this;
}

JobSender::~JobSender() {
    release();
}

void JobSender::release() {
    // The last sender to leave wakes the sleepers, which would otherwise wait for an id that
    // cannot come.
    if (channel_ && channel_->senders.fetch_sub(1) == 1) channel_->wake();
    channel_.reset();
}

bool JobSender::try_send(JobId id) const {
    if (!channel_ || channel_->receivers.load() == 0) return false;
    if (!channel_->push(id)) return false;
    channel_->wake();
    return true;
}

JobReceiver::JobReceiver(std::shared_ptr<detail::JobChannel> channel)
    : channel_(std::move(channel)) {
    if (channel_) channel_->receivers.fetch_add(1);
}

JobReceiver::JobReceiver(const JobReceiver& other) : JobReceiver(other.channel_) {}

JobReceiver& JobReceiver::operator=(const JobReceiver& other) {
    if (this != &other) {
        release();
        channel_ = other.channel_;
        if (channel_) channel_->receivers.fetch_add(1);
    }
    return *this;
}

JobReceiver& JobReceiver::operator=(JobReceiver&& other) noexcept {
    if (this != &other) {
        release();
        channel_ = std::move(other.channel_);
    }
    return *this;
}

JobReceiver::~JobReceiver() {
    release();
}

void JobReceiver::release() {
    if (channel_) channel_->receivers.fetch_sub(1);
    channel_.reset();
}

std::optional<JobId> JobReceiver::try_receive() const {
    if (!channel_) return std::nullopt;
    return channel_->pop();
}

std::optional<JobId> JobReceiver::receive() const {
    if (!channel_) return std::nullopt;
    for (;;) {
        // Read before pop: a send that lands after the pop changes the counter, so the wait
        // returns at once instead of missing it.
        const uint32_t seen = channel_->wakes.load();
        if (auto id = channel_->pop()) return id;
        // The last sender may have pushed and left after the pop above, so the ring is looked at
        // once more before giving up.
        if (channel_->senders.load() == 0) return channel_->pop();
        channel_->wakes.wait(seen);
    }
}

JobEvents JobEvents::create() {
    auto channel = std::make_shared<detail::JobChannel>();
    return {JobSender(channel), JobReceiver(channel)};
}

}  // namespace document::jobs
