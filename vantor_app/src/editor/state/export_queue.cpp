/*
 * Scans the queue from the front; the returned pointers refer into entries and must not be kept
 * across changes to it.
 */
#include "vantor_app/editor/state/export_queue.hpp"

namespace vantor_app::editor {

ExportQueueEntry* ExportQueue::find(std::uint64_t id) {
    for (ExportQueueEntry& entry : entries)
        if (entry.id == id) return &entry;
    return nullptr;
}

const ExportQueueEntry* ExportQueue::running() const {
    for (const ExportQueueEntry& entry : entries)
        if (entry.state == ExportJobState::Running) return &entry;
    return nullptr;
}

}  // namespace vantor_app::editor
