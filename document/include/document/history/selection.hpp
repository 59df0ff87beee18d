#pragma once
// What the user has selected in an open project: at most one transition, at most one marker and
// clips in the order they were picked. Undo steps keep it before and after their edit.

#include <cstdint>
#include <optional>
#include <vector>

#include "document/project_timeline.hpp"

namespace document::history {

struct Selection {
    std::optional<uint64_t> transition;
    std::optional<uint64_t> marker;
    std::vector<uint64_t> clips;

    friend bool operator==(const Selection&, const Selection&) = default;
};

// The part of the selection that the active sequence still holds: clips found on its video or
// audio tracks (order kept), the transition when it is on one of those tracks, the marker when
// it is among the sequence's markers. Empty when no sequence has the active identifier.
Selection prune_selection(Selection selection, const SequenceList& sequences, uint64_t active);

}  // namespace document::history
