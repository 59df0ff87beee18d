#pragma once
// The timeline's thumbnail tiles: the source time of each, the requests for those not cached
// yet, the pictures the timeline draws them with, made once per tile from the document's frame
// cache, and which requests to start after a render.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "base/time.hpp"
#include "media/frame_cache.hpp"
#include "platform/ui/image.hpp"

namespace vantor_app::editor::timeline {

// The tiles of one media item and level that are not cached yet, indices ascending.
struct ThumbnailRequest {
    std::filesystem::path path;
    std::uint64_t media = 0;
    std::int32_t level = 0;
    std::vector<std::int64_t> tiles;
    friend bool operator==(const ThumbnailRequest&, const ThumbnailRequest&) = default;
};

// The source time of tile `index` at `level`: index x 2^level seconds, exactly.
base::Time tile_time(std::int64_t index, std::int32_t level);

class TileImages {
  public:
    // Past this many pictures a render's end drops those it did not draw.
    static constexpr std::size_t bound = 4000;

    // The kept picture of the tile, else one made from the frame cache's packed frame; null
    // when the cache lacks the tile or its frame is not a whole packed picture.
    std::shared_ptr<const platform::ui::Image> get(media::FrameCache& cache, std::uint64_t media,
                                                   std::int32_t level, std::int64_t index);
    // Ends a render: above the bound, keeps only the pictures this render asked for.
    void end_render();

    std::size_t size() const { return images_.size(); }
    // Pictures made so far.
    std::uint64_t made() const { return made_; }

  private:
    struct Kept {
        std::shared_ptr<const platform::ui::Image> image;
        std::uint64_t render = 0;
    };
    std::map<std::tuple<std::uint64_t, std::int32_t, std::int64_t>, Kept> images_;
    std::uint64_t render_ = 1;
    std::uint64_t made_ = 0;
};

using Clock = std::chrono::steady_clock;
// When each (media, level) pair that gave nothing was recorded.
using RecentRequests = std::map<std::pair<std::uint64_t, std::int32_t>, Clock::time_point>;

// The requests to start a task with now: none while one runs; otherwise, the records of 10 s
// ago or more forgotten, those whose pair is still recorded dropped.
std::vector<ThumbnailRequest> thumbnails_to_start(std::vector<ThumbnailRequest> requests,
                                                  bool task_running, RecentRequests& recent,
                                                  Clock::time_point now);

}  // namespace vantor_app::editor::timeline
