#pragma once
// A least-recently-used store of shared values under a byte budget, behind its own lock. Every
// lookup and every insertion advances a use counter; the entries whose last use is oldest leave
// first when room is needed.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace media {

template <class Key, class Value, class Hash = std::hash<Key>>
class ByteLru {
  public:
    explicit ByteLru(std::uint64_t budget) : budget_(budget), limit_(budget) {}

    // The stored value, now the most recently used; a miss counts as a use too.
    std::optional<Value> get(const Key& key) {
        const std::lock_guard lock(mutex_);
        ++counter_;
        const auto it = entries_.find(key);
        if (it == entries_.end()) return std::nullopt;
        ++hits_;
        order_.erase(it->second.stamp);
        it->second.stamp = counter_;
        order_.emplace(counter_, key);
        return it->second.value;
    }

    // Stores `value` at `cost` bytes, replacing an entry with the same key, after evicting the
    // least recently used entries until it fits the limit. A value that costs more than the whole
    // limit is not stored. Returns the values that left, for the caller to release unlocked.
    std::vector<Value> insert(const Key& key, Value value, std::uint64_t cost) {
        std::vector<Value> evicted;
        const std::lock_guard lock(mutex_);
        ++counter_;
        if (const auto it = entries_.find(key); it != entries_.end()) {
            order_.erase(it->second.stamp);
            total_ -= it->second.cost;
            evicted.push_back(std::move(it->second.value));
            entries_.erase(it);
        }
        if (cost > limit_) return evicted;
        shed_locked(limit_ - cost, evicted);
        total_ += cost;
        order_.emplace(counter_, key);
        entries_.emplace(key, Entry{std::move(value), cost, counter_});
        return evicted;
    }

    // Removes the entry of `key`, if there is one.
    std::optional<Value> erase(const Key& key) {
        const std::lock_guard lock(mutex_);
        const auto it = entries_.find(key);
        if (it == entries_.end()) return std::nullopt;
        order_.erase(it->second.stamp);
        total_ -= it->second.cost;
        std::optional<Value> value(std::move(it->second.value));
        entries_.erase(it);
        return value;
    }

    // Removes every entry whose key satisfies `pred`.
    template <class Pred>
    std::vector<Value> remove_if(Pred pred) {
        std::vector<Value> evicted;
        const std::lock_guard lock(mutex_);
        for (auto it = entries_.begin(); it != entries_.end();) {
            if (!pred(it->first)) {
                ++it;
                continue;
            }
            order_.erase(it->second.stamp);
            total_ -= it->second.cost;
            evicted.push_back(std::move(it->second.value));
            it = entries_.erase(it);
        }
        return evicted;
    }

    std::vector<Value> clear() {
        return remove_if([](const Key&) { return true; });
    }

    // Lowers (or restores) the bytes the store may hold, at most its budget, evicting the least
    // recently used entries down to it.
    std::vector<Value> set_limit(std::uint64_t limit) {
        std::vector<Value> evicted;
        const std::lock_guard lock(mutex_);
        limit_ = limit < budget_ ? limit : budget_;
        shed_locked(limit_, evicted);
        return evicted;
    }

    std::uint64_t budget() const { return budget_; }
    std::uint64_t limit() const {
        const std::lock_guard lock(mutex_);
        return limit_;
    }
    // The bytes charged for the stored values.
    std::uint64_t total() const {
        const std::lock_guard lock(mutex_);
        return total_;
    }
    std::size_t size() const {
        const std::lock_guard lock(mutex_);
        return entries_.size();
    }
    // How many lookups found their key.
    std::uint64_t hits() const {
        const std::lock_guard lock(mutex_);
        return hits_;
    }
    // The use counter: lookups (misses too) and insertions so far.
    std::uint64_t uses() const {
        const std::lock_guard lock(mutex_);
        return counter_;
    }
    // The stored keys with their costs, least recently used first; no use is counted.
    std::vector<std::pair<Key, std::uint64_t>> entries() const {
        const std::lock_guard lock(mutex_);
        std::vector<std::pair<Key, std::uint64_t>> out;
        for (const auto& [stamp, key] : order_) out.emplace_back(key, entries_.at(key).cost);
        return out;
    }

  private:
    struct Entry {
        Value value;
        std::uint64_t cost = 0;
        std::uint64_t stamp = 0;
    };

    // Evicts oldest first until at most `room` bytes are held.
    void shed_locked(std::uint64_t room, std::vector<Value>& evicted) {
        while (total_ > room && !order_.empty()) {
            const auto oldest = order_.begin();
            const auto it = entries_.find(oldest->second);
            total_ -= it->second.cost;
            evicted.push_back(std::move(it->second.value));
            entries_.erase(it);
            order_.erase(oldest);
        }
    }

    mutable std::mutex mutex_;
    std::unordered_map<Key, Entry, Hash> entries_;
    std::map<std::uint64_t, Key> order_;  // stamp to key, oldest first
    const std::uint64_t budget_;
    std::uint64_t limit_;
    std::uint64_t total_ = 0;
    std::uint64_t counter_ = 0;
    std::uint64_t hits_ = 0;
};

}  // namespace media
