#pragma once
// The renderers' store of intermediate pictures between frames: values under the 32-byte keys of
// frame descriptions and sources, within a byte budget, the least recently used leaving first.
// The keys are digests of content, so an entry never goes stale; old ones age out. A cache is
// used by one thread at a time, under whatever lock guards its renderer.

#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "compositor/frame_keys.hpp"
#include "media/cache/byte_lru.hpp"
#include "raster/picture.hpp"
#include "raster/vectors.hpp"

namespace compositor {

// A layer's content before placement: the picture, where its top-left pixel corner lies in layer
// units, and its pixels per layer unit.
struct PlacedPicture {
    raster::PictureHandle picture;
    raster::Point2d origin{};
    double scale = 1;
};

// The digests are uniform: their first eight bytes serve as the hash.
struct CacheKeyHash {
    std::size_t operator()(const CacheKey& key) const {
        std::uint64_t h;
        std::memcpy(&h, key.data(), sizeof h);
        return static_cast<std::size_t>(h);
    }
};

template <class Value>
class PictureCache {
  public:
    // The budget of every processor renderer's cache: 1 GiB.
    static constexpr std::uint64_t renderer_budget = 1073741824;

    explicit PictureCache(std::uint64_t budget) : store_(budget) {}

    // A copy of the stored value (for pictures another reference), now the most recently used.
    // Every look-up advances the use counter, a miss too.
    std::optional<Value> get(const CacheKey& key) { return store_.get(key); }

    // Stores the value at `size` bytes, replacing the entry under the same key and evicting the
    // least recently used entries until the total fits the budget. A value larger than the whole
    // budget is released and changes nothing, the use counter included.
    void put(const CacheKey& key, Value value, std::uint64_t size) {
        if (size > store_.budget()) return;
        store_.insert(key, std::move(value), size);
    }

    std::uint64_t budget() const { return store_.budget(); }
    // The sum of the stored sizes.
    std::uint64_t total() const { return store_.total(); }
    std::size_t size() const { return store_.size(); }
    // Look-ups and accepted insertions so far.
    std::uint64_t uses() const { return store_.uses(); }
    // The stored keys with their sizes, least recently used first.
    std::vector<std::pair<CacheKey, std::uint64_t>> entries() const { return store_.entries(); }

  private:
    media::ByteLru<CacheKey, Value, CacheKeyHash> store_;
};

// 4 bytes for every sample of the picture: the size the processor walk stores pictures at.
inline std::uint64_t picture_bytes(const raster::PictureData& picture) {
    return 4 * static_cast<std::uint64_t>(picture.samples.size());
}

}  // namespace compositor
