/*
 * Answers read-only questions about a timeline: which clips a ripple trim at the playhead could
 * use, how strong a background cutout is, which media to prepare and which clips to measure for
 * loudness. The functions are independent and keep no state. Entries that do not qualify are
 * skipped without an error, so an empty result is normal.
 */
#include <algorithm>

#include "document/edit/locate.hpp"
#include "document/edit/lookups.hpp"
#include "document/effect_catalog.hpp"

namespace document::edit {

using base::Time;

// Without targets all unlocked tracks count, while an empty target list selects none. Video tracks
// come before audio tracks in the result.
std::vector<RippleCandidate> ripple_candidates(const TrackList& video, const TrackList& audio,
                                               std::optional<std::span<const TrackId>> targets,
                                               Time playhead) {
    std::vector<RippleCandidate> out;
    for (const TrackList* list : {&video, &audio})
        for (const auto& track : **list) {
            if (track->locked) continue;
            if (targets && std::find(targets->begin(), targets->end(), track->id) == targets->end())
                continue;
            const auto clip = track->clip_at(playhead);
            // The clip must start before the playhead. One from 2 to 6 is listed with the playhead
            // at 4 but not at 2.
            if (!clip || !(clip->start() < playhead)) continue;
            out.push_back({clip->start(), (*clip)->id, clip->end()});
        }
    return out;
}

// The first enabled effect of this kind with a known strength parameter decides. No such effect
// gives nullopt, which differs from a strength of 0.
std::optional<float> cutout_strength(std::span<const Effect> effects, Time t) {
    for (const Effect& effect : effects) {
        if (!effect.enabled || effect.kind != "remove_bg") continue;
        const EffectDef* row = EffectDef::by_id(effect.kind);
        const ParamDef* strength = row ? row->param("strength") : nullptr;
        if (!strength) continue;
        // The parameter is a percentage, so 50 becomes 0.5.
        return static_cast<float>(Effect::param_number_at(effect.params, *strength, t) / 100.0);
    }
    return std::nullopt;
}

std::vector<PrepareItem> media_items_to_prepare(const MediaList& media, const MediaIdSet& skip_a,
                                                const MediaIdSet& skip_b,
                                                std::span<const std::uint64_t> skip_list) {
    std::vector<PrepareItem> out;
    for (const auto& item : *media) {
        if (item->kind == MediaKind::Audio || skip_a.contains(item->id) ||
            skip_b.contains(item->id) ||
            std::find(skip_list.begin(), skip_list.end(), item->id) != skip_list.end())
            continue;
        // The second value is a tenth of the duration, at most 1 second: 0.4 for a 4 second item,
        // 1 from 10 seconds on.
        out.push_back(
            {item->id, std::min(item->duration.seconds() * 0.1, 1.0), item->rate, item->kind});
    }
    return out;
}

std::vector<LoudnessClip> loudness_clips(std::span<const ClipId> selected,
                                         const Sequence& sequence) {
    std::vector<LoudnessClip> out;
    for (const ClipId id : selected) {
        const auto pos = find_clip_pos(sequence.video_tracks, sequence.audio_tracks, id);
        // Filters out clips on video tracks before clip->audio is read below.
        if (!pos || pos->track.kind != TrackKind::Audio) continue;
        const ClipRef clip = track_at(sequence, pos->track).clips[pos->index];
        const auto* media = std::get_if<MediaSource>(&clip->source);
        if (!media) continue;
        // Results follow the selection order, with the volume read at time zero.
        out.push_back({clip->source_in, clip->scaled_duration(), clip->id, media->media,
                       clip->audio->volume_db.number_at(Time{})});
    }
    return out;
}

}  // namespace document::edit
