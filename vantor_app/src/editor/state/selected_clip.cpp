/*
 * Finds the selected clip in the active document and how far the playhead lies into it, searching
 * video tracks before audio tracks. A missing document, sequence or selection gives nothing, as
 * does an id found on no track.
 */
#include "vantor_app/editor/state/selected_clip.hpp"

#include "vantor_app/editor/state/command_frame.hpp"

namespace vantor_app::editor::panels {

std::optional<SelectedClip> selected_clip(const Editor& editor) {
    const OpenDocument* doc = editor.active_document();
    if (!doc) return std::nullopt;
    const document::Sequence* sequence = active_sequence(doc->project());
    if (!sequence || doc->edits.selection.clips.empty()) return std::nullopt;
    // Only the first id of a multiple selection is considered.
    const std::uint64_t id = doc->edits.selection.clips.front();
    for (const bool audio : {false, true}) {
        for (const auto& track : *(audio ? sequence->audio_tracks : sequence->video_tracks)) {
            for (const document::ClipRef clip : track->clips) {
                if (clip->id != id) continue;
                base::Time into = doc->playhead - clip.start();
                // A playhead outside the clip is held at its nearer end: for a clip from 10 s to
                // 15 s, 8 s gives 0 and 20 s gives 5 s.
                if (into < base::Time{}) into = base::Time{};
                if (into > clip->duration) into = clip->duration;
                return SelectedClip{clip.placed(), audio, into};
            }
        }
    }
    return std::nullopt;
}

}  // namespace vantor_app::editor::panels
