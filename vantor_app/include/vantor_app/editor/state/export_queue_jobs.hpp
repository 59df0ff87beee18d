#pragma once
// The export queue's commands: queuing an export of the tab in view, starting the next waiting
// one on its named job thread and cancelling an entry (the queue sheet opens through
// export_commands.hpp's on_show_queue). One export runs at a time; the job's end is
// state/export_end.hpp's. Main thread, inside an update of the editor.

#include <cstdint>
#include <filesystem>
#include <optional>

#include "shell/ai/tools.hpp"
#include "vantor_app/ai/export_choices.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor {

// Appends an entry for the tab in view: its current project copied, its media cache, the
// sequence's In to Out range when `use_range` and it has one, the target's file name. An
// assistant's request is kept until the export ends. Ticks the guide's "export", toasts "Added
// to the export queue." when `queued`, then runs the queue. Without a tab in view nothing is
// queued and the request is dropped.
void queue_export(EditorCx& cx, const ai::ExportChoice& choice, std::filesystem::path target,
                  bool use_range, bool burn_captions, bool queued,
                  std::optional<shell::ai::PendingAiRequest> request = std::nullopt);

// When nothing runs, starts the oldest waiting entry: registers its job, moves its payload into
// a thread named "job: {name}" that renders it and hands the outcome back (export_end.hpp).
// A thread that cannot start ends the entry as "the job ended without a result".
void run_next_export(EditorCx& cx);

// A waiting entry is cancelled at once, silently, releasing its payload; a running one is
// asked to stop and ends through its outcome; an ended one stays as it is. Draws again.
void on_export_job_cancel(EditorCx& cx, std::uint64_t id);

}  // namespace vantor_app::editor
