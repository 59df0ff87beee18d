/*
 * Runs jobs, records their progress and outcome, and sends the job id when there is something
 * worth looking at. The event carries no values, so the job is updated before each send.
 */
#include "document/jobs/progress.hpp"

#include <cmath>

namespace document::jobs {

namespace {

// Not a number counts as 0.
float clamp_fraction(float fraction) {
    return !(fraction > 0.0f) ? 0.0f : fraction > 1.0f ? 1.0f : fraction;
}

bool worth_announcing(float fraction, float before) {
    return fraction >= 1.0f || std::fabs(fraction - before) >= 0.01f;
}

}  // namespace

void report_progress(Job& job, const JobSender& sender, float fraction) {
    const float clamped = clamp_fraction(fraction);
    // Compares with the previous report, so steps of 0.004 are stored but not announced; the sink
    // compares with its last announcement and sends at the third.
    const float previous = job.exchange_progress(clamped);
    if (worth_announcing(clamped, previous)) sender.try_send(job.id());
}

void JobProgressSink::report(float fraction) {
    const float clamped = clamp_fraction(fraction);
    job_->exchange_progress(clamped);
    if (!worth_announcing(clamped, announced_.load(std::memory_order_relaxed))) return;
    // Remembered only after a successful send, so a full channel lets the next report try again.
    if (sender_.try_send(job_->id())) announced_.store(clamped, std::memory_order_relaxed);
}

void finish_job(Job& job, const JobSender& sender, JobState final_state) {
    const bool done = final_state.kind == JobState::Kind::Done;
    job.set_state(std::move(final_state));
    if (done) report_progress(job, sender, 1.0f);
    sender.try_send(job.id());
}

void run_job(const std::shared_ptr<Job>& job, const JobSender& sender,
             const std::function<JobState(ProgressSink&)>& work) {
    // A job cancelled before it starts never runs its work.
    if (job->is_cancelled()) {
        finish_job(*job, sender, JobState::cancelled());
        return;
    }
    JobProgressSink sink(job, sender);
    finish_job(*job, sender, work(sink));
}

}  // namespace document::jobs
