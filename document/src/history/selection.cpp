/*
 * Reduces a selection to what still exists in the active sequence. It gathers the selected clip
 * ids found on the video and audio tracks, checks the transition and marker in the same sequence,
 * and builds a new selection from the survivors.
 */
#include "document/history/selection.hpp"

#include <algorithm>
#include <unordered_set>

namespace document::history {
namespace {

const Sequence* find_sequence(const SequenceList& sequences, uint64_t id) {
    for (const auto& s : *sequences)
        if (s->id == id) return s.get();
    return nullptr;
}

template <class Visit>
void for_each_track(const Sequence& sequence, Visit visit) {
    for (const auto& t : *sequence.video_tracks) visit(*t);
    for (const auto& t : *sequence.audio_tracks) visit(*t);
}

}  // namespace

Selection prune_selection(Selection selection, const SequenceList& sequences, uint64_t active) {
    const Sequence* sequence = find_sequence(sequences, active);
    // Without the active sequence nothing can be selected, so the result is empty.
    if (!sequence) return {};

    // Scanned against the selected ids, which are few, rather than indexing every clip.
    const std::unordered_set<uint64_t> wanted(selection.clips.begin(), selection.clips.end());
    std::unordered_set<uint64_t> found;
    bool transition_found = false;
    for_each_track(*sequence, [&](const Track& track) {
        if (!wanted.empty())
            for (const ClipRef c : track.clips)
                if (wanted.contains(c->id)) found.insert(c->id);
        if (selection.transition)
            for (const auto& tr : *track.transitions)
                transition_found = transition_found || tr->id == *selection.transition;
    });

    Selection kept;
    if (transition_found) kept.transition = selection.transition;
    if (selection.marker) {
        const auto& markers = *sequence->markers;
        if (std::ranges::any_of(markers, [&](const auto& m) { return m->id == *selection.marker; }))
            kept.marker = selection.marker;
    }
    kept.clips = std::move(selection.clips);
    // Filtering the original list, instead of copying out the found set, keeps the clips in their
    // selected order.
    std::erase_if(kept.clips, [&](uint64_t id) { return !found.contains(id); });
    return kept;
}

}  // namespace document::history
