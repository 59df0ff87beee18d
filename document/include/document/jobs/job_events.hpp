#pragma once
// The job event channel: a bounded channel of job ids with room for 256, on which jobs announce
// that their progress or state changed. Senders never wait and never lock: an id sent while the
// channel is full, or after every receiver is gone, is dropped. Receivers wait until an id
// arrives or every sender is gone. Sides are copied freely, on any thread.

#include <cstdint>
#include <memory>
#include <optional>

namespace document::jobs {

using JobId = uint64_t;

inline constexpr std::size_t job_event_capacity = 256;

namespace detail {
struct JobChannel;
}

class JobSender {
  public:
    JobSender(const JobSender& other);
    JobSender& operator=(const JobSender& other);
    JobSender(JobSender&&) noexcept = default;
    JobSender& operator=(JobSender&& other) noexcept;
    // The last sender closes the channel for its receivers.
    ~JobSender();

    // True when the id went in; false when the channel was full or has no receiver.
    bool try_send(JobId id) const;

  private:
    friend struct JobEvents;
    explicit JobSender(std::shared_ptr<detail::JobChannel> channel);
    void release();
    std::shared_ptr<detail::JobChannel> channel_;
};

class JobReceiver {
  public:
    JobReceiver(const JobReceiver& other);
    JobReceiver& operator=(const JobReceiver& other);
    JobReceiver(JobReceiver&&) noexcept = default;
    JobReceiver& operator=(JobReceiver&& other) noexcept;
    // After the last receiver, every send is dropped.
    ~JobReceiver();

    // The oldest waiting id; none when none waits.
    std::optional<JobId> try_receive() const;
    // The oldest id, waiting for one; none once the channel is empty and every sender is gone.
    std::optional<JobId> receive() const;

  private:
    friend struct JobEvents;
    explicit JobReceiver(std::shared_ptr<detail::JobChannel> channel);
    void release();
    std::shared_ptr<detail::JobChannel> channel_;
};

// Both sides of a new, empty channel.
struct JobEvents {
    JobSender sender;
    JobReceiver receiver;

    static JobEvents create();
};

}  // namespace document::jobs
