#pragma once
// The export queue sheet: every export the editor queued, with its state, and a cancel button
// for one that waits or runs. It keeps nothing but its handles: it watches the editor and reads
// the queue on each render. Main thread only.

#include <string>

#include "platform/ui/app.hpp"
#include "platform/ui/element.hpp"
#include "platform/ui/subscription.hpp"
#include "vantor_app/editor/state/editor.hpp"
#include "vantor_app/editor/state/export_queue.hpp"

namespace vantor_app::editor::sheets {

// "Waiting"; a running job's progress in whole percent ("42%"); "Done"; a failed job's reason
// as stored; "Cancelled".
std::string queue_status_text(const ExportQueueEntry& entry);

struct QueueSheet {
    platform::ui::WeakEntity<Editor> editor;
    // Every change of the editor draws the sheet again.
    platform::ui::Subscription editor_changes;

    platform::ui::AnyElement render(platform::ui::Window& window,
                                    platform::ui::Context<QueueSheet>& cx);
};

// Makes the sheet and shows it at 520 px in the editor's window; Enter closes it.
void open_queue_sheet_view(platform::ui::Window& window, platform::ui::App& app,
                           platform::ui::WeakEntity<Editor> editor);

}  // namespace vantor_app::editor::sheets
