/*
 * Looks a text up in two stages: the map lock is held just long enough to find or add a slot, then
 * the slot's once_flag picks the one asker that parses. That asker takes the lock again to keep or
 * drop its slot. Slots are shared pointers, so one removed from the map stays valid for those
 * still waiting on it.
 */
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

// The lock guards the map, not the tables: a table is written inside its slot's call_once and read
// after it.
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
        if (found == c.slots.end()) found = c.slots.emplace(key, std::make_shared<Slot>()).first;
        slot = found->second;
    }
    bool parsed_here = false;
    std::call_once(slot->parsed, [&] {
        parsed_here = true;
        parses.fetch_add(1, std::memory_order_relaxed);
        if (auto parsed = color::parse_lut_text(text)) slot->table = std::move(*parsed);
    });
    // Waiters and later askers leave here; call_once has made the finished table visible to them.
    if (!parsed_here) return slot->table;
    // Only a table that parsed may make room: a text that does not parse leaves the others be.
    std::lock_guard guard(c.lock);
    // The slot leaves the map before the size test so that it does not count against itself: 33
    // slots including this one become 32, and nothing is cleared. The pointer comparison spares a
    // newer slot put under the same key after a clear.
    const auto found = c.slots.find(key);
    if (found != c.slots.end() && found->second == slot) c.slots.erase(found);
    if (!slot->table) return std::nullopt;
    if (c.slots.size() >= lut_cache_capacity) c.slots.clear();
    c.slots.insert_or_assign(key, slot);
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
