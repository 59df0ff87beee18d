/*
 * Keeps the list of jobs behind one lock, while each job guards its own state and holds its
 * progress in an atomic. Workers can thus update a job without taking the registry's lock.
 */
#include "document/jobs/job_registry.hpp"

#include <bit>

namespace document::jobs {

JobState Job::state() const {
    std::lock_guard guard(state_lock_);
    return state_;
}

void Job::set_state(JobState state) {
    std::lock_guard guard(state_lock_);
    state_ = std::move(state);
}

float Job::progress() const {
    // The atomic stores the float's bit pattern as an integer, so both directions must use
    // bit_cast and not a numeric conversion.
    return std::bit_cast<float>(progress_.load());
}

float Job::exchange_progress(float fraction) {
    return std::bit_cast<float>(progress_.exchange(std::bit_cast<uint32_t>(fraction)));
}

JobRegistry::Created JobRegistry::create() {
    return {std::make_shared<JobRegistry>(), JobEvents::create()};
}

std::shared_ptr<Job> JobRegistry::add(std::string label) {
    std::lock_guard guard(lock_);
    auto job = std::make_shared<Job>(++last_id_, std::move(label));
    jobs_.push_back(job);
    return job;
}

std::vector<JobRow> JobRegistry::snapshot() const {
    std::lock_guard guard(lock_);
    std::vector<JobRow> rows;
    rows.reserve(jobs_.size());
    for (const auto& job : jobs_)
        rows.push_back({job->label(), job->state(), job->id(), job->progress()});
    return rows;
}

void JobRegistry::cancel(JobId id) {
    std::lock_guard guard(lock_);
    for (const auto& job : jobs_)
        if (job->id() == id) {
            job->request_cancel();
            return;
        }
}

}  // namespace document::jobs
