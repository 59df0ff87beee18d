#pragma once
// Cut at Scene Changes: the selected video clip's picture scanned for abrupt changes in the
// background, then split there in one undo step on the tab it was selected in. Main thread only.

#include <cstdint>
#include <span>

#include "base/time.hpp"
#include "vantor_app/editor/results/clip_timing.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor {

// The clip that was scanned, where and as it was.
struct SceneRequest {
    DocumentId document = 0;
    std::uint64_t sequence = 0;
    ClipTiming clip;
};

// Scans the first selected clip of the tab in view when it plays a movie on a video track
// ("Select a video clip first." for no clip, another source, an audio track, a still or a sound
// file; nothing for a media item the project lacks), toasting "Looking for scene changes…".
void start_scene_detection(EditorCx& cx);

// Splits the clip at each time strictly inside it, in ascending order, each next time in the
// right-hand piece, as "Cut at scene changes", toasted "Cut at {n} scene changes" for the times
// found. Nothing is cut when the tab is closed, its sequence is no longer in view or the clip
// no longer stands where it was scanned; a refused split cuts nothing. No times: "No scene
// changes were found."
void split_at_scene_changes(EditorCx& cx, const SceneRequest& request,
                            std::span<const base::Time> times);

}  // namespace vantor_app::editor
