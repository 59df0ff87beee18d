#pragma once
// Positions of tracks and clips in a sequence, found by read-only scans, and the changeable
// records along the path down to them.

#include <algorithm>
#include <optional>
#include <span>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/time.hpp"
#include "document/edit/edit_error.hpp"
#include "document/project.hpp"
#include "document/sequence.hpp"

namespace document::edit {

// A set of identifiers, held in ascending order.
class IdSet {
  public:
    explicit IdSet(std::span<const uint64_t> ids);
    bool contains(uint64_t id) const {
        return std::binary_search(sorted_.begin(), sorted_.end(), id);
    }
    std::span<const uint64_t> sorted() const { return sorted_; }
    std::size_t size() const { return sorted_.size(); }

  private:
    std::vector<uint64_t> sorted_;
};

struct TrackPos {
    TrackKind kind = TrackKind::Video;
    std::size_t index = 0;
};

struct ClipPos {
    TrackPos track;
    std::size_t index = 0;
};

inline const TrackList& tracks_of(const TrackList& video, const TrackList& audio, TrackKind kind) {
    return kind == TrackKind::Video ? video : audio;
}

inline const Track& track_at(const Sequence& s, TrackPos p) {
    return *(*tracks_of(s.video_tracks, s.audio_tracks, p.kind))[p.index];
}

// The track, its list and the sequence's list taken for changing.
Track& track_mut(Sequence& s, TrackPos p);

inline ClipRef clip_at(const Sequence& s, ClipPos p) {
    return track_at(s, p.track).clips[p.index];
}

// The clip at `p` becomes the two pieces of its split, in order.
void replace_with_pieces(Sequence& s, ClipPos p, std::pair<Clip, Clip> pieces);

// The linked clips among the split pieces at these positions get new link groups: one per old
// group, in order; missing positions are skipped.
void relink_pieces_at(Sequence& s, IdCounter& counter,
                      std::span<const std::optional<ClipPos>> pieces);

// Removes the clips whose identifiers are in the set from every unlocked track, a track taken
// for changing only when it holds one; per track in track_positions order, whether it changed.
std::vector<bool> remove_listed_clips(Sequence& s, const IdSet& set);

// Every track, video tracks first, with its position.
std::vector<TrackPos> track_positions(const Sequence& s);

std::optional<TrackPos> find_track(const Sequence& s, TrackId id);

std::optional<ClipPos> find_clip_pos(const TrackList& video, const TrackList& audio, ClipId id);

// A clip of the sequence in view and where it lies there.
struct ClipInView {
    const Sequence* sequence = nullptr;
    ClipPos pos;
};

// The clip with that identifier in the sequence in view: Nothing without the sequence or the
// clip, Locked when its track is locked.
std::expected<ClipInView, EditError> find_unlocked_clip_in_view(const Project& project, ClipId id);

// The first position of each identifier: tracks in order, each read only in the chunks whose
// identifier range holds one of the identifiers not yet found.
std::vector<std::optional<ClipPos>> find_clip_positions(const TrackList& video,
                                                        const TrackList& audio,
                                                        std::span<const ClipId> ids);

// Nothing for the first missing position, Locked for the first on a locked track.
EditStatus check_unlocked(const TrackList& video, const TrackList& audio,
                          const std::vector<std::optional<ClipPos>>& positions);

// The index of the clip with start < t < end, by bisection over the start-ordered clips.
std::optional<std::size_t> clip_index_around(const ClipList& clips, base::Time t);

}  // namespace document::edit
