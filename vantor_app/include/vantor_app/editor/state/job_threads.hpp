#pragma once
// The editor's job threads (exports, transcription), each named "job: <label>" and kept by its
// registry job id until the result's body joins it. Stopping sets every kept job's cancel flag
// and joins its thread; the holder stops its threads when it is dropped. Main thread only.

#include <expected>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "document/jobs/job_registry.hpp"
#include "platform/ui/fn.hpp"

namespace vantor_app::editor {

class JobThreads {
  public:
    JobThreads() = default;
    JobThreads(JobThreads&&) = default;
    // Stops this holder's threads first.
    JobThreads& operator=(JobThreads&& other);
    JobThreads(const JobThreads&) = delete;
    JobThreads& operator=(const JobThreads&) = delete;
    ~JobThreads() { stop_all(); }

    // Runs `body` on a new thread named transcribe::job_thread_name(label), kept under the
    // job's id. When no thread can be made, logs "could not start a job thread: {error}" under
    // "doc::jobs", drops `body` (and what it holds) on this thread and returns the error.
    std::expected<void, std::string> start(std::shared_ptr<document::jobs::Job> job,
                                           std::string_view label, platform::ui::Fn<void()> body);

    // Joins the job's thread; nothing when none is kept.
    void join(document::jobs::JobId id);
    // Cancels every kept job and joins every thread.
    void stop_all();

    bool holds(document::jobs::JobId id) const { return threads_.contains(id); }

  private:
    struct Running {
        std::shared_ptr<document::jobs::Job> job;
        std::thread thread;
    };
    std::map<document::jobs::JobId, Running> threads_;
};

}  // namespace vantor_app::editor
