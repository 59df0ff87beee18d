/*
 * Opens, places, reveals and removes media of the active project and switches the media panel's
 * tab and filter. Placing goes through place_on_sequence, which tries the change on a copy of the
 * project and commits it only if the placement was accepted. Removal also works on a copy and is
 * refused while a clip still uses the media. Panel choices are plain editor state and make no
 * history step.
 */
#include "vantor_app/editor/commands/media_commands.hpp"

#include <algorithm>
#include <array>

#include "document/edit/placing.hpp"
#include "ui/i18n/app_texts.hpp"
#include "vantor_app/editor/state/command_frame.hpp"
#include "vantor_app/editor/state/commit_edit.hpp"
#include "vantor_app/editor/state/guide_steps.hpp"
#include "vantor_app/editor/state/monitor/playback.hpp"

namespace vantor_app::editor {

namespace {

using ui::AppText;

// Looks through every sequence of the project, not just the active one, because the media list is
// shared by them. Clips whose source is not a MediaSource are passed over.
bool used_by_a_clip(const document::Project& project, std::uint64_t media) {
    for (const auto& sequence : *project.timeline.sequences)
        for (const document::TrackList* tracks : {&sequence->video_tracks, &sequence->audio_tracks})
            for (const auto& track : **tracks)
                for (const document::ClipRef clip : track->clips) {
                    const auto* source = std::get_if<document::MediaSource>(&clip->source);
                    if (source && source->media == media) return true;
                }
    return false;
}

}  // namespace

// The callback may change the project it is given freely: that is a copy, and it is dropped if the
// placement is refused. On success the ids it returns become the selected clips, replacing the
// earlier selection.
void place_on_sequence(EditorCx& cx,
                       const std::function<document::edit::IdsResult(document::Project&)>& place) {
    OpenDocument* tab = cx.editor.active_document();
    if (!tab) return;
    document::Project project = tab->project();
    const document::edit::IdsResult placed = place(project);
    if (!placed) {
        report_refusal(cx, document::edit::edit_error_message(placed.error()));
        return;
    }
    if (commit_edit(cx, *tab, AppText::step_add_clip, std::move(project), {{}, {}, *placed}))
        complete_guide_step(cx, "place");
}

void open_media_in_source(EditorCx& cx, std::uint64_t media) {
    // Playback is stopped before the source is replaced, and also when no document is open.
    monitor::stop_playback(cx);
    if (OpenDocument* tab = cx.editor.active_document()) {
        // A newly opened source starts at time zero without in or out marks, so marks set on the
        // one before are lost.
        tab->source = SourceView{media, std::nullopt, std::nullopt, base::Time{}};
        tab->source_shown = true;
    }
    cx.notify();
}

void append_media(EditorCx& cx, std::uint64_t media) {
    place_on_sequence(cx, [media](document::Project& project) {
        return document::edit::place_media_on_free_track(project, media);
    });
}

// Both ends are left open, so the request names just where the media starts and where it goes. The
// tracks may be empty as well, and Overwrite is the mode for whatever is already there.
document::edit::MediaPlacement whole_media_at(std::uint64_t media, base::Time at,
                                              std::optional<std::uint64_t> video_track,
                                              std::optional<std::uint64_t> audio_track) {
    return {.media = media,
            .source_start = base::Time{},
            .source_out = std::nullopt,
            .at = at,
            .sequence_out = std::nullopt,
            .video_track = video_track,
            .audio_track = audio_track,
            .mode = document::edit::PlaceMode::Overwrite};
}

void place_media_at_playhead(EditorCx& cx, std::uint64_t media) {
    const OpenDocument* tab = cx.editor.active_document();
    if (!tab) return;
    // The request takes the playhead and target tracks by value before the edit begins.
    const document::edit::MediaPlacement request =
        whole_media_at(media, tab->playhead, tab->target_video_track, tab->target_audio_track);
    place_on_sequence(cx, [&](document::Project& project) {
        return document::edit::place_media(project, request);
    });
}

void reveal_media(EditorCx& cx, std::uint64_t media) {
    const OpenDocument* tab = cx.editor.active_document();
    // No document, no media cache and no known path all come out as an empty path and show the
    // same missing message.
    const auto path = tab && tab->media_cache ? tab->media_cache->source_path(media) : std::nullopt;
    if (path)
        cx.app().platform().reveal(*path);
    else
        cx.show_toast(ui::app_texts(AppText::media_missing_badge));
    cx.notify();
}

void remove_media(EditorCx& cx, std::uint64_t media) {
    OpenDocument* tab = cx.editor.active_document();
    if (!tab) return;
    // Removing media in use would leave clips that point to an id no longer in the media list.
    if (used_by_a_clip(tab->project(), media)) {
        cx.show_toast(ui::app_texts(AppText::media_in_use));
        cx.notify();
        return;
    }
    document::Project project = tab->project();
    // The list is opened for writing on the copy, so the open project keeps its own until the
    // commit.
    std::erase_if(document::make_mut(project.timeline.media),
                  [&](const auto& item) { return item->id == media; });
    // The bins hold bare ids, so the id has to be taken out of them too or they would name media
    // that is gone.
    for (document::Bin& bin : project.bins) std::erase(bin.media, media);
    (void)commit_edit(cx, *tab, AppText::step_remove_media, std::move(project),
                      tab->edits.selection);
}

void on_left_tab_click(EditorCx& cx, std::size_t position) {
    // A position past the last tab is ignored and the current tab stays.
    if (position < left_tab_count) cx.editor.left_panel_tab = static_cast<std::uint8_t>(position);
    cx.notify();
}

void on_media_filter_click(EditorCx& cx, std::size_t position) {
    // The first segment is the unfiltered view, which shifts the others by one: position 2 gives
    // filter value 1. A position of 4 or more falls back to the unfiltered view.
    constexpr std::array<std::uint8_t, 4> segments{media_filter_all, 0, 1, 2};
    cx.editor.media_kind_filter =
        position < segments.size() ? segments[position] : media_filter_all;
    cx.notify();
}

}  // namespace vantor_app::editor
