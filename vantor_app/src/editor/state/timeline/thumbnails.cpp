/*
 * Fills the shared frame cache with timeline thumbnails. Each request names a media file, a zoom
 * level and tile indexes; its tiles are taken from coarser levels where cached, otherwise decoded
 * in time order, scaled down and stored. Requests that failed or stored nothing are returned as
 * media and level pairs.
 */
#include "vantor_app/editor/state/timeline/thumbnails.hpp"

#include <algorithm>

#include "base/log.hpp"

namespace vantor_app::editor::timeline {
namespace {

constexpr std::string_view log_target = "vantor_app::editor::timeline";

void log_failure(const base::MediaError& error) {
    base::log_record(spdlog::level::info, log_target, "no thumbnails: " + error.text());
}

// The frame of a coarser level's tile at the same time, shared, when one is cached.
media::FrameCache::Frame coarser_tile(media::FrameCache& cache, std::uint64_t media,
                                      std::int64_t index, std::int32_t level) {
    for (std::int32_t coarser = level + 1; coarser <= max_tile_level; ++coarser) {
        // A tile n levels coarser spans 2^n of these tiles, and starts at the same time only when
        // the index divides evenly. Index 12 matches index 3 two levels up, while 13 matches none.
        const std::int64_t per_tile = std::int64_t{1} << (coarser - level);
        if (index % per_tile != 0) continue;
        if (auto frame = cache.get({media, index / per_tile, coarser})) return frame;
    }
    return nullptr;
}

// Stores the request's tiles; false when it failed or stored none.
bool fill_request(ThumbnailRequest& request, media::FrameCache& cache, const VideoOpener& open) {
    if (request.tiles.empty()) return false;
    auto reader = open(request.path);
    if (!reader) {
        log_failure(reader.error());
        return false;
    }
    // Cache keys use the clamped level, whereas the list of fruitless requests reports the level
    // as it was asked for.
    const std::int32_t level = std::clamp(request.level, min_tile_level, max_tile_level);
    const base::Time duration = reader->info().duration;
    const base::Time last_read = std::max(duration - base::Time{1, 1000}, base::Time{});
    auto& wanted = request.tiles;
    // Sorting lets the reader move forward through the file and makes the next element the next
    // time to read; removing duplicates avoids doing a tile twice.
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());

    const auto read_time = [&](std::int64_t index) {
        const base::Time t = tile_time(index, level);
        // Tiles at or past the end read one millisecond before it: with a 10 s file, a tile at 12
        // s reads 9.999 s. A duration of zero gives no end to hold to, so the tile's own time is
        // used.
        return duration > base::Time{} && !(t < duration) ? last_read : t;
    };

    bool stored = false;
    media::FrameCache::Frame previous;
    for (auto at = wanted.begin(); at != wanted.end(); ++at) {
        const std::int64_t index = *at;
        const base::Time t = read_time(index);
        media::FrameCache::Frame frame = coarser_tile(cache, request.media, index, level);
        if (!frame) {
            // the next tile's time, so that the frames between are not all decoded
            std::optional<base::Time> then;
            if (at + 1 != wanted.end()) then = read_time(*(at + 1));
            auto decoded = reader->frame_at(t, then);
            if (!decoded) {
                log_failure(decoded.error());
                // Tiles stored before the failure stay in the cache, although the request as a
                // whole counts as fruitless.
                return false;
            }
            if (*decoded) {
                auto fitted = (*decoded)->frame.to_bgra8_fitted(
                    cache.thumbnail_width(), cache.thumbnail_height(), (*decoded)->colour);
                if (!fitted) {
                    log_failure(fitted.error());
                    return false;
                }
                frame = std::make_shared<const media::VideoFrame>(std::move(*fitted));
            } else {
                // The last picture is repeated when the reader has none for this time. If no tile
                // came before, the frame stays null and the tile is skipped below.
                frame = previous;  // past the stream's end
            }
        }
        if (!frame) continue;
        // What the store evicts is released here, outside the cache's lock.
        const auto evicted = cache.insert({request.media, index, level}, frame);
        // Frames reused from a coarser level also become the fallback for later tiles.
        previous = std::move(frame);
        stored = true;
    }
    return stored;
}

}  // namespace

ThumbnailResult fill_timeline_thumbnails(std::vector<ThumbnailRequest> requests,
                                         std::shared_ptr<media::FrameCache> cache) {
    return fill_timeline_thumbnails(
        std::move(requests), std::move(cache), [](const std::filesystem::path& path) {
            return media::open_video_reader(path, {}, base::MediaLimits{});
        });
}

ThumbnailResult fill_timeline_thumbnails(std::vector<ThumbnailRequest> requests,
                                         std::shared_ptr<media::FrameCache> cache,
                                         const VideoOpener& open) {
    ThumbnailResult fruitless;
    // Requests run one after another, and a failure does not stop those that follow.
    for (ThumbnailRequest& request : requests)
        if (!fill_request(request, *cache, open))
            fruitless.emplace_back(request.media, request.level);
    return fruitless;
}

}  // namespace vantor_app::editor::timeline
