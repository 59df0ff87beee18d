/*
 * Keeps decoded frames in memory up to a byte budget and drops the least recently used first.
 * entries_ finds a frame by key, while order_ sorts the same keys by the stamp of their last use;
 * the two and total_ change together under mutex_.
 */
#include "media/frame_cache.hpp"

#include <functional>

namespace media {

std::size_t FrameCache::KeyHash::operator()(const FrameKey& k) const {
    std::size_t h = std::hash<std::uint64_t>{}(k.media);
    h ^= std::hash<std::int64_t>{}(k.index) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    h ^= std::hash<std::int32_t>{}(k.level) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h;
}

FrameCache::Frame FrameCache::get(const FrameKey& key) {
    const std::lock_guard lock(mutex_);
    ++counter_;
    const auto it = entries_.find(key);
    if (it == entries_.end()) return nullptr;
    // The stamp is part of the sort key in order_, so the old pair is removed before the stamp
    // changes. The counter rises with each use, so no two entries share a stamp.
    order_.erase({it->second.stamp, key});
    it->second.stamp = counter_;
    order_.insert({counter_, key});
    return it->second.frame;
}

// The frame must not be null. Replaced, evicted and refused frames are returned, so their memory
// is not freed while the lock is held.
std::vector<FrameCache::Frame> FrameCache::insert(const FrameKey& key, Frame frame) {
    std::uint64_t bytes = 0;
    for (const Plane& p : frame->planes) bytes += p.bytes ? p.bytes->size() : 0;
    std::vector<Frame> released;
    const std::lock_guard lock(mutex_);
    const std::uint64_t stamp = ++counter_;
    if (const auto it = entries_.find(key); it != entries_.end()) {
        order_.erase({it->second.stamp, key});
        total_ -= it->second.bytes;
        released.push_back(std::move(it->second.frame));
        entries_.erase(it);
    }
    // A frame larger than the whole budget is handed straight back, without evicting others; an
    // older frame under its key is already gone.
    if (bytes > budget_) {
        released.push_back(std::move(frame));
        return released;
    }
    // With a budget of 100, a total of 90 and 30 new bytes, the oldest frames go until the total
    // is at most 70.
    while (budget_ - total_ < bytes && !order_.empty()) {
        const auto oldest = order_.begin();
        const auto it = entries_.find(oldest->second);
        total_ -= it->second.bytes;
        released.push_back(std::move(it->second.frame));
        entries_.erase(it);
        order_.erase(oldest);
    }
    total_ += bytes;
    order_.insert({stamp, key});
    entries_.emplace(key, Entry{std::move(frame), bytes, stamp});
    return released;
}

std::uint32_t FrameCache::thumbnail_width() const {
    // From 2^30 on, four times the height would overflow 32 bits, so the width stays at the
    // maximum.
    return thumbnail_height_ >= (1u << 30) ? 4294967295u : thumbnail_height_ * 4;
}

std::uint64_t FrameCache::total() const {
    const std::lock_guard lock(mutex_);
    return total_;
}

}  // namespace media
