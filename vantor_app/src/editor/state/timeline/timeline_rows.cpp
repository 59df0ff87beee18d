/*
 * Stacks the timeline's rows from top to bottom: captions if shown, video tracks from the last
 * index to the first, then audio tracks from the first index on. The add helper places each row at
 * the running total height, so the order of the calls is the layout.
 */
#include "vantor_app/editor/state/timeline/timeline_rows.hpp"

namespace vantor_app::editor {

TimelineRows timeline_rows(const document::TrackList& video_tracks,
                           const document::TrackList& audio_tracks, bool show_captions) {
    TimelineRows out;
    const auto add = [&](TimelineRow row) {
        row.top = out.total_height;
        out.total_height += row.height;
        out.rows.push_back(row);
    };
    if (show_captions) add({TimelineRowKind::Captions, false, 0, 0, 0, captions_row_height});
    const auto& video = *video_tracks;
    for (std::size_t i = video.size(); i-- > 0;)
        add({TimelineRowKind::Track, false, i, video[i]->id, 0, video_row_height});
    const auto& audio = *audio_tracks;
    for (std::size_t i = 0; i < audio.size(); ++i)
        add({TimelineRowKind::Track, true, i, audio[i]->id, 0, audio_row_height});
    return out;
}

}  // namespace vantor_app::editor
