/*
 * Pairs each id found in neither skip set with its source path from the cache; ids without a path
 * are left out, so the result can be shorter than ids.
 */
#include "media/cache/probe_paths.hpp"

namespace media {

std::vector<std::pair<MediaId, std::filesystem::path>> media_paths_to_probe(
    const MediaIdSet& ids, const MediaIdSet& skip_a, const MediaIdSet& skip_b,
    const MediaCache& cache) {
    std::vector<std::pair<MediaId, std::filesystem::path>> out;
    for (const MediaId id : ids) {
        if (skip_a.contains(id) || skip_b.contains(id)) continue;
        if (auto path = cache.source_path(id)) out.emplace_back(id, std::move(*path));
    }
    return out;
}

}  // namespace media
