#pragma once
// The renderers' store of intermediate pictures between frames: values under the 32-byte keys of
// frame descriptions and sources, within a byte budget, the least recently used leaving first.
// The keys are digests of content, so an entry never goes stale; old ones age out. A cache made
// by shared() is another handle on the same store, so that renderers drawing side by side (an
// export's draw workers) keep one set of pictures under one budget; each call takes the store's
// lock.

#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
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

    explicit PictureCache(std::uint64_t budget) : store_(std::make_shared<Store>(budget)) {}
    PictureCache(PictureCache&&) noexcept = default;
    PictureCache& operator=(PictureCache&&) noexcept = default;

    // Another handle on this cache's store, its entries and its budget.
    PictureCache shared() const { return PictureCache(store_); }

    // A copy of the stored value (for pictures another reference), now the most recently used.
    // Every look-up advances the use counter, a miss too.
    std::optional<Value> get(const CacheKey& key) {
        const std::lock_guard lock(store_->mutex);
        return store_->lru.get(key);
    }

    // Stores the value at `size` bytes, replacing the entry under the same key and evicting the
    // least recently used entries until the total fits the budget. A value larger than the whole
    // budget is released and changes nothing, the use counter included.
    void put(const CacheKey& key, Value value, std::uint64_t size) {
        const std::lock_guard lock(store_->mutex);
        if (size > store_->lru.budget()) return;
        store_->lru.insert(key, std::move(value), size);
    }

    std::uint64_t budget() const { return store_->lru.budget(); }
    // The sum of the stored sizes.
    std::uint64_t total() const {
        const std::lock_guard lock(store_->mutex);
        return store_->lru.total();
    }
    std::size_t size() const {
        const std::lock_guard lock(store_->mutex);
        return store_->lru.size();
    }
    // Look-ups and accepted insertions so far.
    std::uint64_t uses() const {
        const std::lock_guard lock(store_->mutex);
        return store_->lru.uses();
    }
    // The stored keys with their sizes, least recently used first.
    std::vector<std::pair<CacheKey, std::uint64_t>> entries() const {
        const std::lock_guard lock(store_->mutex);
        return store_->lru.entries();
    }

  private:
    struct Store {
        explicit Store(std::uint64_t budget) : lru(budget) {}
        std::mutex mutex;
        media::ByteLru<CacheKey, Value, CacheKeyHash> lru;  // under mutex
    };
    explicit PictureCache(std::shared_ptr<Store> store) : store_(std::move(store)) {}

    std::shared_ptr<Store> store_;
};

// 4 bytes for every sample of the picture: the size the processor walk stores pictures at.
inline std::uint64_t picture_bytes(const raster::PictureData& picture) {
    return 4 * static_cast<std::uint64_t>(picture.samples.size());
}

}  // namespace compositor
