/*
 * Estimates how much extra memory a history step needs beyond the state before it. Projects share
 * unchanged tracks, clip chunks and records, so the estimate compares addresses and charges for
 * what is new. It first lists the clip lists that differ, then collects the records from chunks
 * they no longer use, and finally adds up new chunks, clips and media items. History compares the
 * sum of these weights with its budget.
 */
#include "document/history/step_weight.hpp"

#include <unordered_set>
#include <vector>

namespace document::history {
namespace {

constexpr uint64_t step_bytes = 4096;
constexpr uint64_t table_entry_bytes = 64;
constexpr uint64_t clip_slot_bytes = 16;
constexpr uint64_t clip_bytes = 400;
constexpr uint64_t media_bytes = 300;

using Chunk = const std::vector<Shared<Clip>>*;

// A track's clip list that is not the one it had before; `before` is null for a new track.
struct ChangedClips {
    const ClipList* now;
    const ClipList* before;
    // Held by address and empty for a new track, whose chunks therefore all count as new.
    std::unordered_set<Chunk> before_chunks;
};

std::unordered_set<Chunk> chunks_of(const ClipList& clips) {
    std::unordered_set<Chunk> chunks;
    chunks.reserve(clips.chunk_count());
    for (std::size_t k = 0; k < clips.chunk_count(); ++k) chunks.insert(clips.chunk_records(k));
    return chunks;
}

const Track* track_with_id(const Sequence* sequence, uint64_t id) {
    if (sequence == nullptr) return nullptr;
    for (const TrackList* list : {&sequence->video_tracks, &sequence->audio_tracks})
        for (const Shared<Track>& t : **list)
            if (t->id == id) return t.get();
    return nullptr;
}

std::vector<ChangedClips> changed_clip_lists(const Project& project, const Project& before) {
    std::vector<ChangedClips> changed;
    const SequenceList& now = project.timeline.sequences;
    const SequenceList& old = before.timeline.sequences;
    if (now == old) return changed;
    for (const Shared<Sequence>& sequence : *now) {
        const Sequence* old_sequence = nullptr;
        for (const Shared<Sequence>& s : *old)
            if (s->id == sequence->id) old_sequence = s.get();
        // The same object in both projects means nothing inside it needs comparing.
        if (old_sequence == sequence.get()) continue;
        for (const TrackList* list : {&sequence->video_tracks, &sequence->audio_tracks}) {
            // Checked against both old lists, so a list that equals either one is skipped whole.
            if (old_sequence &&
                (*list == old_sequence->video_tracks || *list == old_sequence->audio_tracks))
                continue;
            for (const Shared<Track>& track : **list) {
                const Track* old_track = track_with_id(old_sequence, track->id);
                if (old_track && track->clips.same_as(old_track->clips)) continue;
                if (!old_track && track->clips.empty()) continue;
                changed.push_back({&track->clips, old_track ? &old_track->clips : nullptr, {}});
                if (old_track) changed.back().before_chunks = chunks_of(old_track->clips);
            }
        }
    }
    return changed;
}

uint64_t media_weight(const MediaList& now, const MediaList& before) {
    if (now == before) return 0;
    std::unordered_set<const MediaItem*> held;
    held.reserve(before->size());
    // Items are matched by address: two items not held before add 600, even if they replace old
    // ones.
    for (const Shared<MediaItem>& m : *before) held.insert(m.get());
    uint64_t weight = 0;
    for (const Shared<MediaItem>& m : *now)
        if (!held.contains(m.get())) weight += media_bytes;
    return weight;
}

}  // namespace

uint64_t estimate_step_weight(const Project& project, const Project& before) {
    const std::vector<ChangedClips> changed = changed_clip_lists(project, before);
    // The records of the chunks the changed lists gave up: a copied chunk still holds them.
    std::unordered_set<const Clip*> given_up;
    for (const ChangedClips& c : changed) {
        if (!c.before) continue;
        const std::unordered_set<Chunk> kept = chunks_of(*c.now);
        for (std::size_t k = 0; k < c.before->chunk_count(); ++k)
            if (!kept.contains(c.before->chunk_records(k)))
                for (const Shared<Clip>& record : *c.before->chunk_records(k))
                    given_up.insert(record.get());
    }
    uint64_t weight = step_bytes + media_weight(project.timeline.media, before.timeline.media);
    std::unordered_set<const Clip*> counted;
    for (const ChangedClips& c : changed) {
        // For example, a list of 4 chunks where one 64-clip chunk was copied to replace one clip
        // adds 64 * 4 + 16 * 64 + 400 = 1680, or 5776 with the base of 4096.
        weight += table_entry_bytes * c.now->chunk_count();
        for (std::size_t k = 0; k < c.now->chunk_count(); ++k) {
            const Chunk chunk = c.now->chunk_records(k);
            if (c.before_chunks.contains(chunk)) continue;
            weight += clip_slot_bytes * chunk->size();
            // The insert into counted charges a record once even if several new chunks hold it.
            for (const Shared<Clip>& record : *chunk)
                if (!given_up.contains(record.get()) && counted.insert(record.get()).second)
                    weight += clip_bytes;
        }
    }
    return weight;
}

}  // namespace document::history
