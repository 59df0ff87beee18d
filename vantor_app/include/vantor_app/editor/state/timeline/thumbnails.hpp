#pragma once
// The background task that decodes the timeline's thumbnail tiles into the document's frame
// cache: one reader per request at ascending times, a coarser cached tile of the same time
// shared instead of decoded, the frame cache locked only for each lookup and store.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "base/media_error.hpp"
#include "media/frame_cache.hpp"
#include "media/video_reader.hpp"
#include "vantor_app/editor/state/timeline/tile_images.hpp"

namespace vantor_app::editor::timeline {

inline constexpr std::int32_t min_tile_level = -6;
inline constexpr std::int32_t max_tile_level = 12;

// The (media, level) pairs of the requests that stored no tile or failed.
using ThumbnailResult = std::vector<std::pair<std::uint64_t, std::int32_t>>;

using VideoOpener = std::function<std::expected<media::VideoReader, base::MediaError>(
    const std::filesystem::path&)>;

// Opens each file with media::open_video_reader under the default limits. A failure is logged
// as "no thumbnails: {error}" under vantor_app::editor::timeline and ends its request.
ThumbnailResult fill_timeline_thumbnails(std::vector<ThumbnailRequest> requests,
                                         std::shared_ptr<media::FrameCache> cache);
// The same with another way of opening the files.
ThumbnailResult fill_timeline_thumbnails(std::vector<ThumbnailRequest> requests,
                                         std::shared_ptr<media::FrameCache> cache,
                                         const VideoOpener& open);

}  // namespace vantor_app::editor::timeline
