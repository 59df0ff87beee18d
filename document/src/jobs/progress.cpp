#include "document/jobs/progress.hpp"

#include <cmath>

namespace document::jobs {

void report_progress(Job& job, const JobSender& sender, float fraction) {
    // Not a number counts as 0.
    const float clamped = !(fraction > 0.0f) ? 0.0f : fraction > 1.0f ? 1.0f : fraction;
    const float previous = job.exchange_progress(clamped);
    if (clamped < 1.0f && std::fabs(clamped - previous) < 0.01f) return;
    sender.try_send(job.id());
}

void finish_job(Job& job, const JobSender& sender, JobState final_state) {
    const bool done = final_state.kind == JobState::Kind::Done;
    job.set_state(std::move(final_state));
    if (done) report_progress(job, sender, 1.0f);
    sender.try_send(job.id());
}

void run_job(const std::shared_ptr<Job>& job, const JobSender& sender,
             const std::function<JobState(ProgressSink&)>& work) {
    if (job->is_cancelled()) {
        finish_job(*job, sender, JobState::cancelled());
        return;
    }
    JobProgressSink sink(job, sender);
    finish_job(*job, sender, work(sink));
}

}  // namespace document::jobs
