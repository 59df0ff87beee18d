/*
 * Finds scene changes inside the selected video clip and splits the clip at each of them. The
 * search runs in the background on values copied out of the project, while a SceneRequest
 * remembers the document, the sequence and the clip's timing. When the times arrive, they are used
 * only if all three still match, and all splits are made on one clone and committed together as a
 * single step.
 */
#include "vantor_app/editor/results/scene_cuts.hpp"

#include <algorithm>
#include <utility>
#include <variant>
#include <vector>

#include "document/edit/deleting.hpp"
#include "document/edit/editor_access.hpp"
#include "document/edit/lookups.hpp"
#include "document/edit/project_access.hpp"
#include "media/cache/scene_changes.hpp"
#include "ui/i18n/app_texts.hpp"
#include "vantor_app/editor/state/background_result.hpp"
#include "vantor_app/editor/state/commit_edit.hpp"

namespace vantor_app::editor {
namespace {

using base::Time;
using ui::AppText;

// Passes an empty list for the audio tracks, so a clip lying on an audio track is not found and
// gives false.
bool on_video_track(const document::Sequence& sequence, std::uint64_t clip) {
    return document::edit::find_clip(sequence.video_tracks, document::share_list<document::Track>(),
                                     clip)
        .has_value();
}

}  // namespace

// Each lookup depends on the one before: tab, project, active sequence, first selected clip, media
// source. A gap up to the source ends in the toast that asks for a video clip, so the code after
// that check may use tab, project, index and clip without testing them again.
void start_scene_detection(EditorCx& cx) {
    OpenDocument* tab = cx.editor.active_document();
    const document::Project* project = tab ? &tab->project() : nullptr;
    const auto index = project ? document::edit::active_index(*project) : std::nullopt;
    // The conditional yields a temporary vector, kept alive by the reference until the function
    // returns.
    const auto& selected = tab ? tab->edits.selection.clips : std::vector<std::uint64_t>{};
    std::optional<document::ClipRef> clip;
    if (index && !selected.empty()) {
        const document::Sequence& sequence = *(*project->timeline.sequences)[*index];
        clip = document::edit::find_clip(sequence.video_tracks, sequence.audio_tracks,
                                         selected.front());
    }
    const auto* source = clip ? std::get_if<document::MediaSource>(&(*clip)->source) : nullptr;
    if (!source) {
        cx.show_toast(ui::app_texts(AppText::select_video_clip_first));
        return;
    }
    const document::MediaItem* item =
        document::edit::find_media(project->timeline.media, source->media);
    if (!item) return;
    // Stills and sound files have no scene changes to find.
    const document::Sequence& sequence = *(*project->timeline.sequences)[*index];
    if (!on_video_track(sequence, (*clip)->id) || item->kind != document::MediaKind::Video) {
        cx.show_toast(ui::app_texts(AppText::select_video_clip_first));
        return;
    }
    cx.show_toast(ui::app_texts(AppText::scene_cuts_running));
    // Taken before the job starts, because the user can edit the clip or switch sequence while the
    // scan runs.
    SceneRequest request{tab->document_id, project->active, clip_timing(*clip)};
    std::optional<media::FrameRate> rate;
    if (item->rate) rate = media::FrameRate{item->rate->num, item->rate->den};
    media::SceneScan scan{tab->media_cache,    item->id,          rate,
                          clip->start(),       (*clip)->duration, (*clip)->source_in,
                          (*clip)->speed.ratio};
    run_in_background(
        cx, "run_editor_continuation_scene_cuts",
        [scan = std::move(scan)] { return media::detect_scene_changes(scan); },
        [request](EditorCx& cx, std::vector<Time> times) {
            split_at_scene_changes(cx, request, times);
        });
}

// Works on a clone until the final commit, so any early return leaves the open document as it was.
void split_at_scene_changes(EditorCx& cx, const SceneRequest& request,
                            std::span<const Time> times) {
    if (times.empty()) {
        cx.show_toast_about(request.document, ui::app_texts(AppText::scene_cuts_none));
        return;
    }
    OpenDocument* tab = cx.editor.find_tab(request.document);
    if (!tab || tab->project().active != request.sequence) return;
    document::Project project = document::clone_project(tab->project());
    document::Sequence* sequence = document::edit::active_sequence_mut(project);
    if (!sequence || !clip_unchanged(*sequence, request.clip)) return;

    // Ascending order is required: after a split, only one piece is carried on to the next time.
    std::vector<Time> sorted(times.begin(), times.end());
    std::stable_sort(sorted.begin(), sorted.end());
    std::uint64_t current = request.clip.clip;
    for (const Time t : sorted) {
        const auto clip =
            document::edit::find_clip(sequence->video_tracks, sequence->audio_tracks, current);
        if (!clip) break;
        // Strict on both sides, as a cut on an edge would leave an empty piece. For a clip from 2
        // s to 10 s, the times 2, 5 and 10 give one split, at 5.
        if (!(clip->start() < t && t < clip->end())) continue;
        auto pieces =
            document::edit::split_clip(*sequence, project.timeline.next_id, current, t, false);
        // A split that succeeds but returns no pieces is reported like a refusal, with the error
        // Nothing.
        if (!pieces || pieces->empty()) {
            document::edit::report_refused_edit(
                cx, tab->document_id,
                document::edit::edit_error_message(pieces ? document::edit::EditError::Nothing
                                                          : pieces.error()));
            return;
        }
        // The next, later time is looked for in this piece, not in the clip that was first
        // selected.
        current = pieces->front();
    }
    if (commit_edit(cx, *tab, AppText::step_scene_cuts, std::move(project), tab->edits.selection))
        cx.show_toast_about(tab->document_id, ui::app_texts.plural(ui::AppPlurals::scene_cuts_made,
                                                                   std::uint32_t(sorted.size())));
}

}  // namespace vantor_app::editor
