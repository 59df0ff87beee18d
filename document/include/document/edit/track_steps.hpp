#pragma once
// Steps on one track that the edit operations share. They change the track they are given,
// which the caller has taken for changing; the clip list and transition list are copied only
// where their contents change, and clips are moved between lists as shared handles.

#include <vector>

#include "base/time.hpp"
#include "document/edit/edit_error.hpp"
#include "document/track.hpp"

namespace document::edit {

// Keeps the transitions whose time is the start or end of some clip of the track.
void prune_transitions(Track& track);

// True when prune_transitions would keep every transition.
bool transitions_on_edges(const Track& track);

// The clip list becomes `clips`, stably sorted by start.
void set_clips_sorted(Track& track, std::vector<Shared<Clip>> clips);

// The `count` clips from index `first` become `clips` (starts in sequence time), and the list
// is kept in start order (stably sorted when the new clips are out of order).
void replace_clips(Track& track, std::size_t first, std::size_t count,
                   std::vector<Shared<Clip>> clips);

// Empties the range: clips reaching into it are split at its edges (fresh identifiers from the
// counter) and their inner parts dropped; transitions left off a clip edge go.
void clear_range(Track& track, base::TimeRange range, IdCounter& counter);

// Every clip starting at or after `t` and every transition at or after it moves by `delta`;
// nothing is checked.
void shift_from(Track& track, base::Time t, base::Time delta);

// The clips from index `first` on move by `delta`, by the offsets of the chunks they lie in;
// the list is kept in start order.
void shift_clips_from_index(Track& track, std::size_t first, base::Time delta);

// Every transition at or after `t` moves by `delta`.
void shift_transitions_from(Track& track, base::Time t, base::Time delta);

// True when shift_from would change something.
bool shifts_anything(const Track& track, base::Time t);

// Whether the clips from `t` on can move by `delta` without landing before 0 or on the clips
// before `t`; `clips` are in start order without overlaps, as on a track.
bool can_shift_from(const ClipList& clips, base::Time t, base::Time delta);

}  // namespace document::edit
