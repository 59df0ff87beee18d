#pragma once
// The timeline's frame strips of an open tab: at most one fill in the background per tab, and
// the (media, level) pairs that gave no tile left alone for 10 s after it.

#include <memory>
#include <vector>

#include "media/frame_cache.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"
#include "vantor_app/editor/state/timeline/thumbnails.hpp"

namespace vantor_app::editor {

// For the tab in view, as timeline::thumbnails_to_start leaves the requests (none while a fill
// runs, none whose pair was stamped less than 10 s ago): sets `frame_strip_fill_running` and
// decodes them into `cache` in the background. Nothing starts when no request is left.
void request_frame_strips(EditorCx& cx, std::vector<timeline::ThumbnailRequest> requests,
                          std::shared_ptr<media::FrameCache> cache);

// The fill's end on the tab: clears `frame_strip_fill_running` and stamps each returned pair
// with the current time, replacing earlier stamps. A closed tab's result only draws again.
void mark_frame_strips_filled(EditorCx& cx, DocumentId document, timeline::ThumbnailResult pairs);

}  // namespace vantor_app::editor
