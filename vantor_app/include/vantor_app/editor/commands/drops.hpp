#pragma once
// Drops onto the editor: a media item or a title card dragged out of the left panel and
// released over the timeline is placed there, an effect released over the viewer goes on the
// clip it shows and one released over a timeline clip on that clip (files dropped from the
// desktop are open_files.hpp's). Main thread, inside an update of the editor.

#include <cstdint>
#include <optional>
#include <string>

#include "base/time.hpp"
#include "document/edit/placing.hpp"
#include "platform/ui/geometry.hpp"
#include "vantor_app/editor/state/card_drags.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"
#include "vantor_app/editor/state/timeline/timeline_hits.hpp"

namespace vantor_app::editor {

// The start of a dropped span `length` long whose pointer time is `at`: with Snap on, `at`
// pulled onto a snap point, else its end pulled onto one (as a move snaps); `at` itself when
// neither is near or Snap is off. Never below 0; the snap guide is left cleared.
base::Time dropped_start(EditorCx& cx, base::Time at, base::Time length);

// The whole item from `at`, overwriting, on the tracks a drop over `row` aims it at. Over a
// track row of the item's kind that track: a sound item's sound on the audio track, a picture
// item's picture on the video track and its sound on the audio track of the same index (the
// sound target when there is none). Over the ruler, a row of the other kind or a track the
// project lacks, the tab's source-patch targets.
document::edit::MediaPlacement aimed_media_placement(const OpenDocument& tab,
                                                     const document::Project& project,
                                                     std::uint64_t media, base::Time at,
                                                     const std::optional<TimelineRow>& row);

// Places the whole item where aimed_media_placement puts a drop under the window's pointer,
// from the dropped start, as "Add clip". Nothing unless the pointer is over the timeline.
void on_timeline_media_drop(EditorCx& cx, const MediaDrag& drag);

// While a media or title card is dragged over the timeline, the snap point its drop would
// take (the snap guide to show); none otherwise. The snap indicator is left cleared.
std::optional<base::Time> card_drag_snap_guide(EditorCx& cx);

// The style's title at the dropped start under the window's pointer: over a video track row on
// that track, overwriting, else on the first free title track (add_title_at). Nothing unless
// the pointer is over the timeline.
void on_timeline_title_drop(EditorCx& cx, const TitleDrag& drag);

// The effect goes on the video clip under the window's pointer on the timeline
// (add_effect_to_video_clip); dropped off one, nothing happens.
void on_timeline_effect_drop(EditorCx& cx, const EffectDrag& drag);

// The viewer's drop target: the effect goes on the clip the program monitor shows at the
// playhead (add_effect_under_playhead). Nothing while the viewer shows a source.
void on_drop_effect_payload(EditorCx& cx, const EffectDrag& drag);

}  // namespace vantor_app::editor
