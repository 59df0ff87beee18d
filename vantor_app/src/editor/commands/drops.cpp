/*
 * Turns media, title and effect cards dropped by the user into edits. Media and title drops share
 * one path: the pointer becomes a timeline point, the row under it picks the track, and the start
 * is snapped before the edit runs. The drag guide runs the same placement code as the drop, so the
 * guide shown during a drag matches the point the drop takes. Snapping leaves its mark in
 * cx.editor.snap_indicator, and the public functions that snap clear that field before they
 * finish. Effect drops skip snapping, since they need a clip and not a time.
 */
#include "vantor_app/editor/commands/drops.hpp"

#include <algorithm>

#include "document/edit/locate.hpp"
#include "document/edit/placing.hpp"
#include "document/edit/project_access.hpp"
#include "vantor_app/editor/commands/effect_commands.hpp"
#include "vantor_app/editor/commands/media_commands.hpp"
#include "vantor_app/editor/commands/snapping.hpp"
#include "vantor_app/editor/commands/title_add.hpp"
#include "vantor_app/editor/state/command_frame.hpp"
#include "vantor_app/editor/state/timeline/timeline_hits.hpp"

namespace vantor_app::editor {

namespace {

using base::Time;

// The track row under the point when it is a track of the wanted kind.
std::optional<TimelineRow> track_row_of_kind(const std::optional<TimelineRow>& row, bool audio) {
    // Media and title drops both use this test. A title over an audio row counts as being over no
    // track, and its drop then goes on without a named track.
    if (!row || row->kind != TimelineRowKind::Track || row->is_audio != audio) return std::nullopt;
    return row;
}

// The tracks that take the item's picture and sound for a drop over `row`.
std::pair<std::optional<std::uint64_t>, std::optional<std::uint64_t>> media_drop_tracks(
    const OpenDocument& tab, const document::Sequence& sequence, const document::MediaItem& item,
    const std::optional<TimelineRow>& row) {
    const bool sound_item = item.kind == document::MediaKind::Audio;
    const std::optional<TimelineRow> aimed = track_row_of_kind(row, sound_item);
    // The row may name a track that the sequence lacks, so the id is looked up before use. Without
    // a fitting row the tab's target tracks take the item.
    if (!aimed || !document::edit::find_track(sequence, aimed->track_id))
        return {tab.target_video_track, tab.target_audio_track};
    if (sound_item) return {std::nullopt, aimed->track_id};
    const document::TrackList& audio = sequence.audio_tracks;
    // Picture and sound go to tracks of the same index. A drop on video index 1 sends the sound to
    // audio index 1; with only one audio track the sound goes to the tab's target audio track.
    return {aimed->track_id, aimed->index < audio->size()
                                 ? std::optional((*audio)[aimed->index]->id)
                                 : tab.target_audio_track};
}

// dropped_start, with the snap indicator left on the point taken.
Time snapped_drop_start(EditorCx& cx, Time at, Time length) {
    const OpenDocument* tab = cx.editor.active_document();
    const document::Sequence* sequence = tab ? active_sequence(tab->project()) : nullptr;
    // With no sequence nothing is snapped, so a mark from an earlier call is cleared here.
    if (!sequence) cx.editor.snap_indicator.reset();
    const Time start = sequence ? snap_span_start(cx, *sequence, at, length, {}) : at;
    // A span cannot start before zero: a snapped start of -0.5 s becomes 0.
    return std::max(start, Time{});
}

}  // namespace

// For callers that want just the time: the mark set while snapping is wiped, so it does not
// outlive the call.
Time dropped_start(EditorCx& cx, Time at, Time length) {
    const Time start = snapped_drop_start(cx, at, length);
    cx.editor.snap_indicator.reset();
    return start;
}

document::edit::MediaPlacement aimed_media_placement(const OpenDocument& tab,
                                                     const document::Project& project,
                                                     std::uint64_t media, Time at,
                                                     const std::optional<TimelineRow>& row) {
    // Starts from the tab's target tracks, which stay in the request when there is no active
    // sequence or the media id is not found.
    document::edit::MediaPlacement request =
        whole_media_at(media, at, tab.target_video_track, tab.target_audio_track);
    const document::Sequence* sequence = active_sequence(project);
    const document::MediaItem* item = document::edit::find_media(project.timeline.media, media);
    if (sequence && item)
        std::tie(request.video_track, request.audio_track) =
            media_drop_tracks(tab, *sequence, *item, row);
    return request;
}

namespace {

// Where a media card released at the window's pointer would place the item; its start
// snapped, with the snap indicator left on the point taken.
std::optional<document::edit::MediaPlacement> media_drop_placement(EditorCx& cx,
                                                                   const MediaDrag& drag) {
    const std::optional<TimelineDropPoint> point =
        timeline_drop_point(cx.editor, cx.window.mouse_position());
    const OpenDocument* tab = cx.editor.active_document();
    if (!point || !tab) return std::nullopt;
    const document::Project& project = tab->project();
    document::edit::MediaPlacement request =
        aimed_media_placement(*tab, project, drag.media, point->at, point->row);
    // The length is worked out from the request, so the tracks are chosen first and the start is
    // snapped after. Without a length the start stays at the raw pointer time.
    if (const auto length = document::edit::placed_duration(project, request))
        request.at = snapped_drop_start(cx, point->at, *length);
    return request;
}

// Where a title card released at the window's pointer would put the title: its snapped start,
// and the video track under the pointer, if any.
struct TitleDropPlace {
    Time start;
    std::optional<std::uint64_t> track;
};
std::optional<TitleDropPlace> title_drop_place(EditorCx& cx, const TitleDrag& drag) {
    const std::optional<TimelineDropPoint> point =
        timeline_drop_point(cx.editor, cx.window.mouse_position());
    if (!point) return std::nullopt;
    const std::optional<TimelineRow> row = track_row_of_kind(point->row, false);
    return TitleDropPlace{snapped_drop_start(cx, point->at, title_length(drag.style)),
                          row ? std::optional(row->track_id) : std::nullopt};
}

}  // namespace

// Runs the drop's own placement as a trial, reads the snap point it left behind and clears it
// again. A drag of another type, or a pointer with no drop point, gives no guide.
std::optional<Time> card_drag_snap_guide(EditorCx& cx) {
    bool over = false;
    if (const auto* media = cx.window.dragged_value<MediaDrag>())
        over = media_drop_placement(cx, *media).has_value();
    else if (const auto* title = cx.window.dragged_value<TitleDrag>())
        over = title_drop_place(cx, *title).has_value();
    const std::optional<Time> guide = over ? cx.editor.snap_indicator : std::nullopt;
    cx.editor.snap_indicator.reset();
    return guide;
}

void on_timeline_media_drop(EditorCx& cx, const MediaDrag& drag) {
    const std::optional<document::edit::MediaPlacement> request = media_drop_placement(cx, drag);
    // Cleared before the request is checked, so a drop that lands nowhere also leaves no mark.
    cx.editor.snap_indicator.reset();
    if (!request) return;
    place_on_sequence(cx, [&](document::Project& edited) {
        return document::edit::place_media(edited, *request);
    });
}

void on_timeline_title_drop(EditorCx& cx, const TitleDrag& drag) {
    const std::optional<TitleDropPlace> place = title_drop_place(cx, drag);
    cx.editor.snap_indicator.reset();
    if (place) add_title_at(cx, drag.style, place->start, place->track);
}

void on_timeline_effect_drop(EditorCx& cx, const EffectDrag& drag) {
    const platform::ui::Point pointer = cx.window.mouse_position();
    // This test has to pass before timeline_bounds is dereferenced below.
    if (!over_timeline(cx.editor, pointer)) return;
    const platform::ui::Point origin = (*cx.editor.timeline_bounds)->origin;
    // The hit test gets a point measured from the corner where the tracks begin. With an origin of
    // (100, 500), a header 80 wide and a ruler 20 high, a pointer at (300, 560) becomes (120, 40).
    const std::optional<ClipHit> hit =
        clip_hit_at(cx.editor, pointer.x - origin.x - track_header_width,
                    pointer.y - origin.y - timeline_ruler_height);
    if (hit) add_effect_to_video_clip(cx, drag.effect, hit->clip);
}

void on_drop_effect_payload(EditorCx& cx, const EffectDrag& drag) {
    const OpenDocument* tab = cx.editor.active_document();
    // The effect goes to the clip at the sequence's playhead, so the drop is ignored while the tab
    // shows a source.
    if (!tab || tab->source_shown) return;
    add_effect_under_playhead(cx, drag.effect);
}

}  // namespace vantor_app::editor
