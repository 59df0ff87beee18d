#pragma once
// What the media panel's item menu, kind filter and tab row do, and placing a media item on the
// sequence in view, which the menu and the timeline's drop share. Main thread, inside an update
// of the editor; each draws again.

#include <cstdint>
#include <functional>
#include <optional>

#include "document/edit/edit_error.hpp"
#include "document/edit/placing.hpp"
#include "document/project.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor {

// The left panel's tabs in the row's order, and the kind filter's values in its segments' order.
inline constexpr std::uint8_t left_tab_count = 5;
inline constexpr std::uint8_t media_filter_all = 255;

// Edits a copy of the tab in view's project with `place` and commits it as "Add clip" with the
// new clips selected (ticking the guide's "place" step when a step was added); a refusal is
// reported and nothing committed. Nothing without a tab in view.
void place_on_sequence(EditorCx& cx,
                       const std::function<document::edit::IdsResult(document::Project&)>& place);

// The whole item from source In 0 at `at` on the tracks, overwriting.
document::edit::MediaPlacement whole_media_at(std::uint64_t media, base::Time at,
                                              std::optional<std::uint64_t> video_track,
                                              std::optional<std::uint64_t> audio_track);

// "Look at it": stops playback and shows the item in the source monitor from its start, with
// no marks.
void open_media_in_source(EditorCx& cx, std::uint64_t media);
// "Add to the end": the whole item after the last clip of the first unlocked video and audio
// tracks.
void append_media(EditorCx& cx, std::uint64_t media);
// "Put at the playhead": the whole item over the source-patch targets at the playhead.
void place_media_at_playhead(EditorCx& cx, std::uint64_t media);
// "Show in folder": the system's file manager shows the item's file; the toast "missing" when
// the tab's media cache knows no file for it.
void reveal_media(EditorCx& cx, std::uint64_t media);
// "Remove from project": refused with "This file is used in the timeline. Delete its clips
// first." while a clip of any sequence uses the item; otherwise the item leaves the media list
// and every bin in one undo step, the selection kept.
void remove_media(EditorCx& cx, std::uint64_t media);

// The tab row: Media, Titles, Effects, Transitions, History; a position past them does nothing.
void on_left_tab_click(EditorCx& cx, std::size_t position);
// The kind filter: all, video, audio, image; any other position shows all.
void on_media_filter_click(EditorCx& cx, std::size_t position);

}  // namespace vantor_app::editor
