#include "lut_cache.hpp"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

#include "base/blake3.hpp"
#include "color/lut_text.hpp"

namespace compositor {
namespace {

// Filled once by the first asker of its text.
struct Slot {
    std::once_flag parsed;
    std::optional<color::CubeLut> table;
};

struct Cache {
    std::mutex lock;
    std::map<color::LutKey, std::shared_ptr<Slot>> slots;
};

Cache& cache() {
    static Cache instance;
    return instance;
}

std::atomic<std::uint64_t> parses{0};

}  // namespace

color::LutKey lut_text_key(std::string_view text) {
    base::Blake3 hasher;
    hasher.update(text);
    return hasher.finalize();
}

std::optional<color::CubeLut> cached_lut(const color::LutKey& key, std::string_view text) {
    Cache& c = cache();
    std::shared_ptr<Slot> slot;
    {
        std::lock_guard guard(c.lock);
        auto found = c.slots.find(key);
        if (found != c.slots.end()) {
            slot = found->second;
        } else {
            if (c.slots.size() >= lut_cache_capacity) c.slots.clear();
            slot = std::make_shared<Slot>();
            c.slots.emplace(key, slot);
        }
    }
    std::call_once(slot->parsed, [&] {
        parses.fetch_add(1, std::memory_order_relaxed);
        if (auto parsed = color::parse_lut_text(text)) slot->table = std::move(*parsed);
    });
    if (!slot->table) {
        std::lock_guard guard(c.lock);
        auto found = c.slots.find(key);
        if (found != c.slots.end() && found->second == slot) c.slots.erase(found);
    }
    return slot->table;
}

std::size_t lut_cache_size() {
    std::lock_guard guard(cache().lock);
    return cache().slots.size();
}

std::uint64_t lut_cache_parses() {
    return parses.load(std::memory_order_relaxed);
}

void clear_lut_cache() {
    std::lock_guard guard(cache().lock);
    cache().slots.clear();
}

}  // namespace compositor
