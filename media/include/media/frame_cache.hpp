#pragma once
// The timeline's thumbnail store: shared video frames under a byte budget, the least recently
// used leaving first. One mutex guards it; the thumbnail job and the interface thread share it.

#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <unordered_map>
#include <vector>

#include "media/video_frame.hpp"

namespace media {

struct FrameKey {
    std::uint64_t media = 0;  // the media item
    std::int64_t index = 0;   // the frame's place on the caller's grid
    std::int32_t level = 0;   // the grid's level, negative for finer grids
    friend bool operator==(const FrameKey&, const FrameKey&) = default;
    friend auto operator<=>(const FrameKey&, const FrameKey&) = default;
};

class FrameCache {
  public:
    using Frame = std::shared_ptr<const VideoFrame>;

    static constexpr std::uint64_t default_budget = 100663296;  // 96 MiB
    static constexpr std::uint32_t default_thumbnail_height = 56;

    explicit FrameCache(std::uint64_t budget = default_budget,
                        std::uint32_t thumbnail_height = default_thumbnail_height)
        : budget_(budget), thumbnail_height_(thumbnail_height) {}

    // The stored frame, or null; a hit makes it the most recently used.
    Frame get(const FrameKey& key);

    // Stores the frame under `key`, charged the bytes of its planes, replacing an entry with the
    // same key and evicting the least recently used ones until it fits. A frame larger than the
    // whole budget is not stored. Returns the frames that left, for the caller to release
    // outside the lock.
    std::vector<Frame> insert(const FrameKey& key, Frame frame);

    // Thumbnails fit a box of 4 x height by height pixels.
    std::uint32_t thumbnail_width() const;
    std::uint32_t thumbnail_height() const { return thumbnail_height_; }

    // The bytes charged for the stored frames.
    std::uint64_t total() const;

  private:
    struct KeyHash {
        std::size_t operator()(const FrameKey& k) const;
    };
    struct Entry {
        Frame frame;
        std::uint64_t bytes = 0;
        std::uint64_t stamp = 0;
    };

    mutable std::mutex mutex_;
    std::unordered_map<FrameKey, Entry, KeyHash> entries_;
    std::set<std::pair<std::uint64_t, FrameKey>> order_;  // by stamp: least recently used first
    std::uint64_t budget_;
    std::uint64_t total_ = 0;
    std::uint64_t counter_ = 0;
    std::uint32_t thumbnail_height_;
};

}  // namespace media
