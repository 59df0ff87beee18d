#pragma once
// Copying the jobs' progress into the records that show it (the editor's export queue entries
// and its transcription in progress). Main thread, once for every job id the editor's job
// progress loop receives.

#include <functional>
#include <optional>

#include "document/jobs/job_registry.hpp"

namespace document::jobs {

// A record's job id (none while it has no job) and its shown progress.
using ProgressVisitor = std::function<void(std::optional<JobId> job, float& progress)>;

// The holder of progress records, implemented by the editor.
class JobProgressHolder {
  public:
    virtual ~JobProgressHolder() = default;
    // Calls `visit` for every export queue entry in queue order, then for the transcription in
    // progress when there is one.
    virtual void visit_job_progress(const ProgressVisitor& visit) = 0;
    // Tells the UI framework that the holder changed, so that its views are drawn again.
    virtual void notify_changed() = 0;
};

// From one snapshot of the registry, each record whose job matches a row (the first with that
// id) takes the row's progress bit for bit; the others keep theirs. Notifies on every call.
void refresh_job_progress(const JobRegistry& registry, JobProgressHolder& holder);

}  // namespace document::jobs
