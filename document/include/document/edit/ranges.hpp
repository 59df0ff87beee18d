#pragma once
// Operations over a time range or a time across the tracks of a sequence.

#include <span>

#include "base/time.hpp"
#include "document/edit/edit_error.hpp"
#include "document/project.hpp"
#include "document/sequence.hpp"

namespace document::edit {

// Clears the range on every unlocked track and leaves the gap; NeedsInOut for an empty range.
EditStatus lift_range(Sequence& sequence, IdCounter& counter, base::TimeRange range);

// Lifts the range, closes the gap on every unlocked track and clears the sequence's In and Out.
EditStatus extract_range(Sequence& sequence, IdCounter& counter, base::TimeRange range);

// Splits the clip strictly around `t` on each named track (every unlocked track when none is
// named; missing and locked ones are skipped) and relinks the right pieces. Returns the right
// pieces in track order, or NoClipAtPlayhead when nothing was split.
IdsResult split_tracks_at(Sequence& sequence, IdCounter& counter, base::Time t,
                          std::span<const TrackId> tracks);

// The self-test's steps: lift or extract 10 s to 11 s of the sequence in view with the
// project's counter, stored back on success; Nothing for no sequence in view.
EditStatus selftest_lift_second(Project& project);
EditStatus selftest_extract_second(Project& project);

}  // namespace document::edit
