/*
 * Fills timeline thumbnails in the background for the active document, one job at a time per tab.
 * The tab's running flag and its record of filled strips decide which requests start;
 * mark_frame_strips_filled clears the flag and records the results, finding the tab by id because
 * it may have closed.
 */
#include "vantor_app/editor/results/frame_strips.hpp"

#include <utility>

#include "vantor_app/editor/state/background_result.hpp"
#include "vantor_app/editor/state/timeline/tile_images.hpp"

namespace vantor_app::editor {

void request_frame_strips(EditorCx& cx, std::vector<timeline::ThumbnailRequest> requests,
                          std::shared_ptr<media::FrameCache> cache) {
    OpenDocument* tab = cx.editor.active_document();
    if (!tab) return;
    requests = timeline::thumbnails_to_start(std::move(requests), tab->frame_strip_fill_running,
                                             tab->filled_frame_strips, cx.app().now());
    // Return before the flag is set: with no job to finish, nothing would clear it.
    if (requests.empty()) return;
    tab->frame_strip_fill_running = true;
    run_in_background(
        cx, "mark_frame_strips_filled",
        [requests = std::move(requests), cache = std::move(cache)]() mutable {
            return timeline::fill_timeline_thumbnails(std::move(requests), std::move(cache));
        },
        [document = tab->document_id](EditorCx& cx, timeline::ThumbnailResult pairs) {
            mark_frame_strips_filled(cx, document, std::move(pairs));
        });
}

void mark_frame_strips_filled(EditorCx& cx, DocumentId document, timeline::ThumbnailResult pairs) {
    if (OpenDocument* tab = cx.editor.find_tab(document)) {
        tab->frame_strip_fill_running = false;
        // The whole batch shares one time.
        const auto now = cx.app().now();
        for (const auto& pair : pairs) tab->filled_frame_strips.insert_or_assign(pair, now);
    }
    cx.notify();
}

}  // namespace vantor_app::editor
