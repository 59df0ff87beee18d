#pragma once
// The check that no sequence shows itself through nested sequence clips and that nesting chains
// stay short.

#include <cstdint>
#include <expected>
#include <unordered_map>
#include <vector>

#include "base/media_error.hpp"
#include "document/sequence.hpp"

namespace document {

using SequenceMap = std::unordered_map<uint64_t, Shared<Sequence>>;

// Walks depth first from each sequence through the sequence clips of its video, then audio
// tracks, measuring each nested sequence once. Damaged "a sequence contains itself" for a
// cycle, Limit "sequences are nested too deeply" for a chain of more than 33 sequences; an id
// missing from `by_id` counts as a sequence without nesting.
std::expected<void, base::MediaError> check_sequence_nesting(
    const std::vector<Shared<Sequence>>& sequences, const SequenceMap& by_id);

}  // namespace document
