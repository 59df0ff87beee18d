#pragma once
// The estimated bytes of one undo step: what its snapshot holds that the snapshot before it does
// not, since snapshots share every record an edit left alone.

#include <cstdint>

#include "document/project.hpp"

namespace document::history {

// 4096 for the step; for each track whose clip list is not the one of the same track (by id)
// in `before`: 64 per entry of its chunk table, 16 per clip slot of each chunk it does not
// share, and 400 per clip record that no chunk given up by the step held; 300 per media item
// that `before` does not hold. Against an empty project this weighs the whole snapshot.
uint64_t estimate_step_weight(const Project& project, const Project& before);

}  // namespace document::history
