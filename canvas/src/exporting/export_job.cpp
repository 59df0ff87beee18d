/*
 * Runs one export as a job and passes its ending to the caller's callback. The job body calls
 * export_sequence and records each ending twice: as the JobState the job runner receives, and as
 * the outcome the callback is given once run_job has returned.
 */
#include "canvas/exporting/export_job.hpp"

#include "document/jobs/progress.hpp"

namespace canvas::exporting {

void run_export_job(ExportRequest request) {
    using document::jobs::JobState;
    // Starts as cancelled, so a job that returns without ever running its body still reports an
    // ending.
    ExportOutcome outcome{ExportOutcome::Kind::Cancelled, {}, {}};
    document::jobs::run_job(request.job, request.sender, [&](document::jobs::ProgressSink& sink) {
        auto exported = export_sequence(request.project, request.cache, request.range,
                                        request.target, request.choice.alias(),
                                        request.burn_in_captions, sink, request.options);
        if (exported) {
            outcome = {ExportOutcome::Kind::Done, std::move(*exported), {}};
            return JobState::done();
        }
        if (exported.error().cancelled) {
            outcome = {ExportOutcome::Kind::Cancelled, {}, {}};
            return JobState::cancelled();
        }
        outcome = {ExportOutcome::Kind::Failed, {}, exported.error().text};
        return JobState::failed(exported.error().text);
    });
    std::function<void(ExportOutcome)> on_outcome = std::move(request.on_outcome);
    // Dropped before the callback runs, so this request no longer keeps the project, cache or job
    // alive during it.
    request.project.reset();
    request.cache.reset();
    request.job.reset();
    request.options = {};
    if (on_outcome) on_outcome(std::move(outcome));
}

}  // namespace canvas::exporting
