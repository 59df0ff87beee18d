#include "media/probe_worker.hpp"

#include <pthread.h>

#include <array>
#include <system_error>
#include <thread>

#include "media/media_file.hpp"
#include "probe_worker_start.hpp"

namespace media {
namespace {

using base::MediaError;

// The workers still running, and how many of them their callers gave up on. Each worker holds
// its own reference, so nothing it touches goes away before it ends, even after the program's
// statics are destroyed.
struct Workers {
    std::mutex mutex;
    std::condition_variable ended;
    int running = 0;
    int abandoned = 0;
};

// One worker's standing, under the mutex of Workers.
struct Standing {
    bool ended = false;
    bool abandoned = false;
};

const std::shared_ptr<Workers>& workers() {
    static const auto* all = new std::shared_ptr<Workers>(std::make_shared<Workers>());
    return *all;
}

// The size and the container of the file, from its status and its first 512 bytes.
std::expected<std::pair<std::uint64_t, ContainerKind>, MediaError> file_facts(
    const std::string& path) {
    auto file = MediaFile::open(path);
    if (!file) return std::unexpected(MediaError::io(file.error()));
    std::array<std::uint8_t, 512> head{};
    const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(file->size(), head.size()));
    if (auto read = file->read_exact_at(0, std::span(head).first(size)); !read)
        return std::unexpected(MediaError::io(read.error()));
    return std::pair(file->size(), sniff_container(std::span(head).first(size), file->size()));
}

}  // namespace

std::expected<MediaProbe, MediaError> spawn_probe_worker_with(const std::string& path,
                                                              const base::MediaLimits& limits,
                                                              std::function<void(ProbeJob)> body) {
    auto channel = std::make_shared<ProbeChannel>();
    const std::shared_ptr<Workers> count = workers();
    auto standing = std::make_shared<Standing>();
    {
        const std::lock_guard lock(count->mutex);
        if (count->abandoned >= max_abandoned_probes)
            return std::unexpected(MediaError::limit("too many probes are still running"));
        ++count->running;
    }
    try {
        // The file is opened and its head read on the worker too, under the time-out, so that a
        // stalled mount cannot hold the caller.
        std::thread([count, standing, body = std::move(body), sender = ProbeSender(channel), path,
                     limits]() mutable {
            pthread_setname_np(pthread_self(), "media-probe");
            if (auto facts = file_facts(path); !facts)
                sender.send(std::unexpected(facts.error()));
            else
                body(ProbeJob{std::move(sender), path, limits, facts->first, facts->second});
            const std::lock_guard lock(count->mutex);
            --count->running;
            if (standing->abandoned) --count->abandoned;
            standing->ended = true;
            count->ended.notify_all();
        }).detach();
    } catch (const std::system_error& e) {
        const std::lock_guard lock(count->mutex);
        --count->running;
        return std::unexpected(MediaError::io(base::IoError::from_errno(e.code().value())));
    }

    const auto now = std::chrono::steady_clock::now();
    const bool for_ever = limits.probe_timeout > std::chrono::steady_clock::time_point::max() - now;
    const auto deadline =
        for_ever ? std::chrono::steady_clock::time_point::max()
                 : now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                             limits.probe_timeout);
    bool timed_out = false;
    auto answer = channel->receive(deadline, for_ever, timed_out);
    if (timed_out) {
        const std::lock_guard lock(count->mutex);
        if (!standing->ended) {
            standing->abandoned = true;
            ++count->abandoned;
        }
        return std::unexpected(MediaError::timeout("reading the file"));
    }
    if (!answer) return std::unexpected(MediaError::decode("the probe stopped"));
    return std::move(*answer);
}

std::expected<MediaProbe, MediaError> spawn_probe_worker(const std::string& path,
                                                         const base::MediaLimits& limits) {
    return spawn_probe_worker_with(path, limits, probe_media_asset);
}

bool wait_for_probe_workers(std::chrono::nanoseconds timeout) {
    const std::shared_ptr<Workers> count = workers();
    std::unique_lock lock(count->mutex);
    return count->ended.wait_for(lock, timeout, [&] { return count->running == 0; });
}

}  // namespace media
