/*
 * Records a clip's position, length, source start and speed, so that work finished later can tell
 * whether the clip still stands as it did.
 */
#include "vantor_app/editor/results/clip_timing.hpp"

#include "document/edit/lookups.hpp"

namespace vantor_app::editor {

ClipTiming clip_timing(const document::ClipRef& clip) {
    return {clip->id, clip.start(), clip->duration, clip->source_in, clip->speed};
}

bool clip_unchanged(const document::Sequence& sequence, const ClipTiming& timing) {
    const auto now =
        document::edit::find_clip(sequence.video_tracks, sequence.audio_tracks, timing.clip);
    // A deleted clip counts as changed.
    return now && clip_timing(*now) == timing;
}

}  // namespace vantor_app::editor
