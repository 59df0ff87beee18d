#pragma once
// Writing the preferences file off the UI thread: one write at a time, in the order of the
// changes, and a text that arrives while a write runs replaces any text still waiting, so the
// file always ends with the latest record.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace shell {

class PreferenceSaver : public std::enable_shared_from_this<PreferenceSaver> {
  public:
    // `write` stores one file text; it runs on a background thread, never twice at once.
    explicit PreferenceSaver(std::function<void(const std::string&)> write)
        : write_(std::move(write)) {}

    // Runs a job on a background thread.
    using Post = std::function<void(std::function<void()>)>;

    // Queues `text` and posts a job unless one is already on its way. Any thread.
    void save(std::string text, const Post& post);

    // Waits at most `limit` for a running write, then writes a text still waiting on the
    // calling thread. False when the running write did not end in time.
    bool flush(std::chrono::milliseconds limit);

  private:
    // Writes waiting texts until none is left; the caller holds `lock`.
    void drain(std::unique_lock<std::mutex>& lock);

    std::function<void(const std::string&)> write_;
    std::mutex mutex_;
    std::condition_variable idle_;
    std::optional<std::string> waiting_;
    bool writing_ = false;
    bool job_posted_ = false;
};

// The saver that writes "preferences.json" in the data folder, made 0700 when missing; every
// failure leaves the old file and is dropped.
std::shared_ptr<PreferenceSaver> data_folder_preference_saver();

}  // namespace shell
