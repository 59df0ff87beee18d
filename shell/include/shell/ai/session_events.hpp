#pragma once
// What the AI Connect listener's threads tell the session, and the one-value reply slot through
// which the session answers a call.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

#include "base/json_value.hpp"
#include "base/unique_fd.hpp"
#include "platform/ui/channel.hpp"
#include "shell/ai/bridge_messages.hpp"

namespace shell::ai {

struct ReplyCell;

// The sending end of a reply slot. Dropped without a value, it closes the slot.
class ReplySender {
  public:
    explicit ReplySender(std::shared_ptr<ReplyCell> cell) : cell_(std::move(cell)) {}
    ReplySender(ReplySender&&) noexcept = default;
    ReplySender& operator=(ReplySender&& other) noexcept;
    ~ReplySender();

    // Fills the slot without waiting; a value after the first is dropped.
    void send(ReplyResult result);

  private:
    void close();
    std::shared_ptr<ReplyCell> cell_;
};

// The receiving end, kept by the connection thread.
class ReplyReceiver {
  public:
    explicit ReplyReceiver(std::shared_ptr<ReplyCell> cell) : cell_(std::move(cell)) {}

    struct SlotClosed {};
    struct PeerHungUp {};
    using Outcome = std::variant<ReplyResult, SlotClosed, PeerHungUp>;

    // Waits for the value or the slot's closing, and meanwhile for `socket` to hang up.
    Outcome wait(int socket);

  private:
    std::shared_ptr<ReplyCell> cell_;
};

// A slot with room for one value: a mutex-guarded cell with an eventfd to poll.
std::pair<ReplySender, ReplyReceiver> make_reply_slot();

struct SessionEvent {
    struct Connected {
        std::string client;
        uint64_t connection = 0;
    };
    struct Closed {
        uint64_t connection = 0;
    };
    // Reasons hold peer text with its control characters escaped.
    struct Refused {
        std::string reason;
    };
    struct Call {
        std::string client;
        std::string tool;
        base::JsonValue args;  // an object, or null
        uint64_t id = 0;
        ReplySender reply;
        uint64_t connection = 0;
    };
    std::variant<Connected, Closed, Refused, Call> value;
};

// Answers a call: the result goes into its slot without waiting, then the slot is closed.
void answer_call(SessionEvent::Call call, ReplyResult result);

// Many producers, one consumer. Once closed, offers are refused (and their events dropped).
class SessionEventQueue {
  public:
    SessionEventQueue() = default;
    // Offers go on to `forward` without waiting (refused once its receiver is gone), for a
    // consumer on the main thread.
    explicit SessionEventQueue(platform::ui::Sender<SessionEvent> forward)
        : forward_(std::move(forward)) {}

    bool offer(SessionEvent event);
    // The next event; nothing once the queue is closed and empty.
    std::optional<SessionEvent> wait_next();
    void close();

  private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<SessionEvent> events_;
    bool closed_ = false;
    std::optional<platform::ui::Sender<SessionEvent>> forward_;
};

}  // namespace shell::ai
