#pragma once
// The probe of one file, run on its worker thread, and the one-message channel it answers on.

#include <condition_variable>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "base/media_error.hpp"
#include "base/media_limits.hpp"
#include "media/box_reader.hpp"
#include "media/media_probe.hpp"

namespace media {

using ProbeAnswer = std::expected<MediaProbe, base::MediaError>;

// One answer from the worker to the caller. The channel closes when its sender is dropped; a
// message sent after the receiver left is dropped.
class ProbeChannel {
  public:
    void send(ProbeAnswer answer);
    void close_sender();
    // The answer, or none when the sender closed without one or the deadline passed first
    // (`timed_out` tells which).
    std::optional<ProbeAnswer> receive(std::chrono::steady_clock::time_point deadline,
                                       bool wait_for_ever, bool& timed_out);

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<ProbeAnswer> message_;
    bool sender_closed_ = false;
};

// The sending end, closed when dropped.
class ProbeSender {
  public:
    explicit ProbeSender(std::shared_ptr<ProbeChannel> channel) : channel_(std::move(channel)) {}
    ProbeSender(ProbeSender&&) = default;
    ~ProbeSender() {
        if (channel_) channel_->close_sender();
    }
    void send(ProbeAnswer answer) { channel_->send(std::move(answer)); }

  private:
    std::shared_ptr<ProbeChannel> channel_;
};

struct ProbeJob {
    ProbeSender sender;
    std::string path;
    base::MediaLimits limits;
    std::uint64_t file_size = 0;
    ContainerKind container = ContainerKind::Unknown;
};

// Runs the probe and sends its one answer.
void probe_media_asset(ProbeJob job);

// Completes a platform answer with what the boxes tell and the platform does not.
void merge_box_facts(MediaProbe& probe, const MovieBoxes& boxes);

}  // namespace media
