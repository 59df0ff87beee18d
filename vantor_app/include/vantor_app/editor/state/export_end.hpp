#pragma once
// The end of a queued export: its one outcome awaited on the main thread, then the entry's
// state, the toast, the assistant's reply and the next export. Main thread only.

#include <cstdint>

#include "canvas/exporting/export_job.hpp"
#include "platform/ui/channel.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor {

// Waits for the outcome of the queue entry `id`; a sender gone without one is the failure "the
// job ended without a result". Then finish_export on the editor in its window; a gone editor
// drops it (and starts nothing).
void await_export_job(EditorCx& cx, std::uint64_t id,
                      platform::ui::OneshotReceiver<canvas::exporting::ExportOutcome> outcome);

// Joins the entry's thread and ends it Done (the path), Failed (the reason, logged as a warning
// "an export failed: {reason}") or Cancelled, at progress 1; toasts "Export finished: {name}",
// "The export failed: {reason}" or "Export cancelled."; answers the assistant's request kept
// for it; then runs the next export. A missing entry still toasts, answers and runs the next.
void finish_export(EditorCx& cx, std::uint64_t id, canvas::exporting::ExportOutcome outcome);

}  // namespace vantor_app::editor
