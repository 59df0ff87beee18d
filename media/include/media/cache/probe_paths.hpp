#pragma once
// The media files the editor's probe jobs look at next.

#include <filesystem>
#include <set>
#include <utility>
#include <vector>

#include "media/cache/media_cache.hpp"

namespace media {

using MediaIdSet = std::set<MediaId>;

// For each id of `ids` in order that is in neither skip set and has a source in the cache:
// the id and its path.
std::vector<std::pair<MediaId, std::filesystem::path>> media_paths_to_probe(
    const MediaIdSet& ids, const MediaIdSet& skip_a, const MediaIdSet& skip_b,
    const MediaCache& cache);

}  // namespace media
