/*
 * Closes the media readers of the open tabs that have been idle for the given time and, if at
 * least one was closed, runs give_back_free_memory as a low-priority background task.
 */
#include "vantor_app/editor/state/memory_at_rest.hpp"

#include "base/free_memory.hpp"
#include "vantor_app/editor/state/editor.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor {

void give_back_memory_at_rest(EditorCx& cx, std::chrono::steady_clock::duration rest) {
    std::size_t closed = 0;
    for (OpenDocument& tab : cx.editor.tabs) closed += tab.media_cache->close_idle_readers(rest);
    if (closed > 0)
        cx.app()
            .background_executor()
            .spawn(base::give_back_free_memory, platform::ui::Priority::Low)
            .detach();
}

}  // namespace vantor_app::editor
