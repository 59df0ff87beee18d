/*
 * Owns the threads of running jobs, keyed by job id, so that each can be joined when its job ends
 * or all can be stopped together.
 */
#include "vantor_app/editor/state/job_threads.hpp"

#include <pthread.h>

#include <system_error>
#include <utility>

#include "base/log.hpp"
#include "vantor_app/transcribe/speech_choices.hpp"

namespace vantor_app::editor {

std::expected<void, std::string> JobThreads::start(std::shared_ptr<document::jobs::Job> job,
                                                   std::string_view label,
                                                   platform::ui::Fn<void()> body) {
    const document::jobs::JobId id = job->id();
    try {
        std::thread thread([name = transcribe::job_thread_name(label), body = std::move(body)] {
            pthread_setname_np(pthread_self(), name.c_str());
            body();
        });
        // The id must not belong to a thread that is still joinable, since assigning over one ends
        // the program.
        threads_.insert_or_assign(id, Running{std::move(job), std::move(thread)});
        return {};
    } catch (const std::system_error& error) {
        // A failed start leaves no entry behind, so a later join with this id does nothing.
        const std::string text = error.what();
        base::log_record(spdlog::level::err, "doc::jobs", "could not start a job thread: " + text);
        return std::unexpected(text);
    }
}

JobThreads& JobThreads::operator=(JobThreads&& other) {
    if (this != &other) {
        // The old threads must be joined before the map is replaced; destroying a joinable
        // std::thread calls std::terminate.
        stop_all();
        threads_ = std::move(other.threads_);
    }
    return *this;
}

void JobThreads::join(document::jobs::JobId id) {
    const auto found = threads_.find(id);
    if (found == threads_.end()) return;
    Running running = std::move(found->second);
    threads_.erase(found);
    if (running.thread.joinable()) running.thread.join();
}

void JobThreads::stop_all() {
    // All jobs are asked to cancel before the first join, so they wind down side by side.
    for (auto& [id, running] : threads_) running.job->request_cancel();
    for (auto& [id, running] : threads_)
        if (running.thread.joinable()) running.thread.join();
    threads_.clear();
}

}  // namespace vantor_app::editor
