#pragma once
// How a running job reports how far it is: the fraction is stored on the job at every report
// and announced on the event channel only at completion or after a change of at least 0.01, so
// reporting after every small block of work neither floods the channel nor waits, yet still
// shows. Worker threads; no lock, no waiting.

#include <atomic>
#include <functional>
#include <memory>

#include "document/jobs/job_events.hpp"
#include "document/jobs/job_registry.hpp"

namespace document::jobs {

// Clamps the fraction to 0..1 (not a number counts as 0) and stores it; announces the job's id
// (dropped when the channel is full or closed) when it is 1, or differs from the value it
// replaced by at least 0.01.
void report_progress(Job& job, const JobSender& sender, float fraction);

// What the work of a job sees of it.
class ProgressSink {
  public:
    virtual ~ProgressSink() = default;
    virtual void report(float fraction) = 0;
    // Long work polls this between steps and stops early when it is set.
    virtual bool is_cancelled() const = 0;
};

// A sink on a job and a sender of its registry's channel, keeping both alive.
class JobProgressSink final : public ProgressSink {
  public:
    JobProgressSink(std::shared_ptr<Job> job, JobSender sender)
        : job_(std::move(job)), sender_(std::move(sender)) {}

    // Stores the fraction as report_progress does, but measures the 0.01 from the fraction this
    // sink last announced: work that reports in steps smaller than that is still announced
    // every hundredth. A full channel drops the id; a later report announces it again.
    void report(float fraction) override;
    bool is_cancelled() const override { return job_->is_cancelled(); }

  private:
    std::shared_ptr<Job> job_;
    JobSender sender_;
    std::atomic<float> announced_{0.0f};
};

// The end of a job thread: stores the final state (a done job then reports 1) and announces the
// id once more, unconditionally.
void finish_job(Job& job, const JobSender& sender, JobState final_state);

// The life of a job thread: a job cancelled before it starts ends Cancelled without running the
// work; otherwise the work runs with a sink on the job and returns the final state. Either way
// it ends with finish_job.
void run_job(const std::shared_ptr<Job>& job, const JobSender& sender,
             const std::function<JobState(ProgressSink&)>& work);

}  // namespace document::jobs
