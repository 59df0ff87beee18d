#pragma once
// The editor's export queue as the queue sheet and the top bar read it: every export of every
// tab in the order it was queued, finished ones included, at most one running. A waiting entry
// holds the project copy and media cache it will render; the running job's thread takes them
// over, so an entry that ended holds neither. Main thread only.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/time.hpp"
#include "document/jobs/job_events.hpp"
#include "document/project.hpp"
#include "media/cache/media_cache.hpp"
#include "vantor_app/ai/export_choices.hpp"

namespace vantor_app::editor {

enum class ExportJobState : std::uint8_t { Waiting, Running, Done, Failed, Cancelled };

// What a waiting export renders: the project as it was queued and its tab's media cache.
struct ExportPayload {
    std::shared_ptr<const document::Project> snapshot;
    std::shared_ptr<media::MediaCache> media_cache;
};

struct ExportQueueEntry {
    // The job's number in the editor: 1 for the first, increasing across tabs.
    std::uint64_t id = 0;
    // The target's file name, shown by the sheet and the toasts.
    std::string name;
    std::filesystem::path target;
    // One of ai::kExportChoices.
    const ai::ExportChoice* choice = nullptr;
    // None for the whole sequence.
    std::optional<base::TimeRange> range;
    bool burn_captions = false;

    ExportJobState state = ExportJobState::Waiting;
    // Done: the file written; Failed: why.
    std::string text;
    // The registry's job once it started.
    std::optional<document::jobs::JobId> registry_job;
    // 0 while waiting, the registry's progress while running, 1 once ended.
    float progress = 0;
    // Held while waiting; empty once the job started or was cancelled.
    std::optional<ExportPayload> payload;

    bool ended() const {
        return state == ExportJobState::Done || state == ExportJobState::Failed ||
               state == ExportJobState::Cancelled;
    }
};

struct ExportQueue {
    std::vector<ExportQueueEntry> entries;
    std::uint64_t next_id = 1;

    ExportQueueEntry* find(std::uint64_t id);
    // The running entry; none when the queue is idle.
    const ExportQueueEntry* running() const;
};

}  // namespace vantor_app::editor
