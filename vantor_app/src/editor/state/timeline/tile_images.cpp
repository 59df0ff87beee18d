/*
 * Turns decoded video frames into images for the timeline's tiles, keeps them between renders, and
 * picks which thumbnail requests may start now. TileImages::get stamps each image it hands out
 * with the current render number; end_render reads those stamps to decide what to drop and then
 * moves the number on, so it has to follow the gets of its render.
 */
#include "vantor_app/editor/state/timeline/tile_images.hpp"

namespace vantor_app::editor::timeline {
namespace {

constexpr auto forget_after = std::chrono::seconds(10);

std::shared_ptr<const platform::ui::Image> picture_of(const media::VideoFrame& frame) {
    if (frame.layout != media::PlaneLayout::Packed || frame.planes.empty()) return nullptr;
    const media::Plane& plane = frame.planes[0];
    const std::uint64_t row = std::uint64_t(frame.width) * 4;
    // The last row needs only its pixels, not a full stride: width 10, height 3 and stride 64 need
    // 64 * 2 + 40 = 168 bytes. Height zero is ruled out before height - 1 is formed.
    if (!plane.bytes || plane.stride < row || frame.height == 0 ||
        plane.bytes->size() < plane.stride * (frame.height - 1) + row)
        return nullptr;
    std::vector<std::uint8_t> packed;
    packed.reserve(row * frame.height);
    // Copying row by row leaves out the padding between width * 4 and the stride.
    for (std::uint32_t y = 0; y < frame.height; ++y) {
        const auto start = plane.bytes->begin() + std::ptrdiff_t(plane.stride * y);
        packed.insert(packed.end(), start, start + std::ptrdiff_t(row));
    }
    auto image = platform::ui::Image::from_bgra8(frame.width, frame.height, packed, false);
    return image ? *image : nullptr;
}

}  // namespace

// Index 3 gives 12 at level 2 and 3/4 at level -2. Splitting on the sign keeps the shift count
// from being negative.
base::Time tile_time(std::int64_t index, std::int32_t level) {
    return level >= 0 ? base::Time::normalize(__int128{index} << level, 1)
                      : base::Time::normalize(index, __int128{1} << -level);
}

std::shared_ptr<const platform::ui::Image> TileImages::get(media::FrameCache& cache,
                                                           std::uint64_t media, std::int32_t level,
                                                           std::int64_t index) {
    const auto key = std::tuple{media, level, index};
    if (const auto it = images_.find(key); it != images_.end()) {
        it->second.render = render_;
        return it->second.image;
    }
    const media::FrameCache::Frame frame = cache.get({media, index, level});
    if (!frame) return nullptr;
    auto image = picture_of(*frame);
    if (!image) return nullptr;
    ++made_;
    images_.emplace(key, Kept{image, render_});
    return image;
}

void TileImages::end_render() {
    // Images used in this render stay even when they alone exceed the bound.
    if (images_.size() > bound)
        std::erase_if(images_, [&](const auto& entry) { return entry.second.render != render_; });
    ++render_;
}

std::vector<ThumbnailRequest> thumbnails_to_start(std::vector<ThumbnailRequest> requests,
                                                  bool task_running, RecentRequests& recent,
                                                  Clock::time_point now) {
    if (requests.empty() || task_running) return {};
    // Pruning comes before the lookup, so an entry exactly ten seconds old no longer holds its
    // request back.
    std::erase_if(recent, [&](const auto& entry) { return now - entry.second >= forget_after; });
    std::erase_if(requests, [&](const ThumbnailRequest& r) {
        return recent.contains({r.media, r.level});
    });
    return requests;
}

}  // namespace vantor_app::editor::timeline
