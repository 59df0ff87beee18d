/*
 * Measures the loudness of the selected clips in the background and turns the results into gain
 * changes, either bringing each peak to a ceiling or evening out loudness between clips.
 * start_loudness_job records each clip's timing along with the request. apply_loudness_gains
 * computes the gains, drops those for clips that changed during the measurement and commits the
 * rest as one edit. The sequence must still be the active one, otherwise nothing is applied.
 */
#include "vantor_app/editor/results/loudness_gains.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "document/edit/lookups.hpp"
#include "ui/i18n/app_texts.hpp"
#include "vantor_app/editor/state/background_result.hpp"
#include "vantor_app/editor/state/commit_edit.hpp"
#include "vantor_app/editor/state/guide_steps.hpp"

namespace vantor_app::editor {
namespace {

using document::edit::GainChange;
using ui::AppText;

// Gives null unless the sequence is the active one, even if it still exists in the project.
const document::Sequence* sequence_in_view(const document::Project& project,
                                           std::uint64_t sequence) {
    if (project.active != sequence) return nullptr;
    for (const auto& each : *project.timeline.sequences)
        if (each->id == sequence) return each.get();
    return nullptr;
}

}  // namespace

std::optional<std::vector<GainChange>> loudness_gain_changes(
    std::span<const audio::LoudnessResult> measured, LoudnessMode mode) {
    std::vector<GainChange> changes;
    if (mode == LoudnessMode::normalise) {
        // The gain is the distance from peak to ceiling: with a ceiling of -1 dB, a peak of -7 dB
        // gets +6 dB. Clips at or below the silence threshold are left out, as the same sum would
        // boost near-silence enormously.
        for (const audio::LoudnessResult& entry : measured)
            if (entry.has_loudness && entry.peak_db > silent_peak_db)
                changes.emplace_back(entry.clip, loudness_peak_ceiling_db - entry.peak_db);
        if (changes.empty()) return std::nullopt;
        return changes;
    }
    std::vector<double> loudness;
    for (const audio::LoudnessResult& entry : measured)
        if (entry.has_loudness) loudness.push_back(entry.loudness);
    if (loudness.empty()) return std::nullopt;
    std::sort(loudness.begin(), loudness.end());
    // The middle value, or the upper of the two middle ones for an even count: of -30, -20, -14
    // and -10, index 2 gives -14. One extreme clip therefore hardly moves the reference.
    const double reference = loudness[loudness.size() / 2];
    for (const audio::LoudnessResult& entry : measured) {
        if (!entry.has_loudness) continue;
        const double to_reference = reference - entry.loudness;
        const double headroom = loudness_peak_ceiling_db - entry.peak_db;
        // The peak ceiling wins over matching. With a reference of -14 and a ceiling of -1, a clip
        // at -20 wants +6, but a peak of -3 leaves room for +2, so it gets +2. A peak already
        // above the ceiling gives a negative gain. A NaN peak sets no limit.
        changes.emplace_back(
            entry.clip, std::isnan(headroom) ? to_reference : std::min(to_reference, headroom));
    }
    return changes;
}

void start_loudness_job(EditorCx& cx, LoudnessMode mode) {
    OpenDocument* tab = cx.editor.active_document();
    if (!tab) return;
    const document::Project& project = tab->project();
    const document::Sequence* sequence = sequence_in_view(project, project.active);
    const auto clips = sequence
                           ? document::edit::loudness_clips(tab->edits.selection.clips, *sequence)
                           : std::vector<document::edit::LoudnessClip>{};
    // Having no sequence and having no suitable clip selected both end here, so the sequence
    // pointer is valid below.
    if (clips.empty()) {
        cx.show_toast(ui::app_texts(AppText::select_sound_clip_first));
        return;
    }
    LoudnessRequest request{tab->document_id, sequence->id, mode, {}};
    std::vector<audio::LoudnessItem> items;
    for (const document::edit::LoudnessClip& clip : clips) {
        items.push_back(
            {clip.source_in, clip.source_length, clip.clip, clip.media, clip.volume_db});
        const auto placed =
            document::edit::find_clip(sequence->video_tracks, sequence->audio_tracks, clip.clip);
        // Taken from the same sequence state as the measured item, so a later comparison shows
        // whether the measurement still fits the clip.
        request.clips.push_back(clip_timing(*placed));
    }
    run_in_background(
        cx, "apply_loudness_gains",
        [items = std::move(items), cache = tab->media_cache] {
            return audio::measure_clip_loudness(items, *cache);
        },
        [request = std::move(request)](EditorCx& cx, std::vector<audio::LoudnessResult> measured) {
            apply_loudness_gains(cx, request, measured);
        });
}

void apply_loudness_gains(EditorCx& cx, const LoudnessRequest& request,
                          std::span<const audio::LoudnessResult> measured) {
    std::optional<std::vector<GainChange>> changes = loudness_gain_changes(measured, request.mode);
    if (!changes) {
        cx.show_toast_about(request.document, ui::app_texts(AppText::loudness_failed));
        return;
    }
    OpenDocument* tab = cx.editor.find_tab(request.document);
    if (!tab) return;
    const document::Sequence* sequence = sequence_in_view(tab->project(), request.sequence);
    if (!sequence) return;
    // Each clip is judged on its own, so one moved or deleted clip does not cancel the others. The
    // gains were worked out before this step, so a dropped clip has still counted towards the
    // reference loudness.
    std::erase_if(*changes, [&](const GainChange& change) {
        const auto timing =
            std::find_if(request.clips.begin(), request.clips.end(),
                         [&](const ClipTiming& t) { return t.clip == change.first; });
        return timing == request.clips.end() || !clip_unchanged(*sequence, *timing);
    });
    // When every measured clip has changed, the job ends without a message or an undo step.
    if (changes->empty()) return;
    document::Project project = document::clone_project(tab->project());
    if (const auto adjusted = document::edit::adjust_clip_gains(project, *changes); !adjusted) {
        document::edit::report_refused_edit(cx, tab->document_id,
                                            document::edit::edit_error_message(adjusted.error()));
        return;
    }
    if (commit_edit(cx, *tab,
                    request.mode == LoudnessMode::normalise ? AppText::step_make_loud
                                                            : AppText::step_equal_loudness,
                    std::move(project), tab->edits.selection))
        complete_guide_step(cx, "music");
}

}  // namespace vantor_app::editor
