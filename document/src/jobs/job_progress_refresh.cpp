/*
 * Copies the registry's current progress into the holder's entries by job id, leaving entries
 * without a job or a matching row as they are, then notifies the holder.
 */
#include "document/jobs/job_progress_refresh.hpp"

#include <algorithm>

namespace document::jobs {

void refresh_job_progress(const JobRegistry& registry, JobProgressHolder& holder) {
    const std::vector<JobRow> rows = registry.snapshot();
    holder.visit_job_progress([&](std::optional<JobId> job, float& progress) {
        if (!job) return;
        const auto row = std::ranges::find(rows, *job, &JobRow::id);
        if (row != rows.end()) progress = row->progress;
    });
    holder.notify_changed();
}

}  // namespace document::jobs
