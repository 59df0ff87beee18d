/*
 * Keeps entries_, uses_ and bytes_ in step: a map entry holds its place in the use list, so a hit
 * moves to the front and eviction takes from the back.
 */
#include "svg_cache.hpp"

namespace platform::ui {

std::uint64_t SvgCache::cost_of(const std::shared_ptr<const Image>& image) {
    constexpr std::uint64_t entry = 64;
    return entry + (image ? image->bgra().size() : 0);
}

bool SvgCache::find(const Key& key, std::shared_ptr<const Image>& image) {
    auto found = entries_.find(key);
    if (found == entries_.end()) return false;
    // Splicing relinks the node without copying it, so the iterator stored in the entry stays
    // valid.
    uses_.splice(uses_.begin(), uses_, found->second.use);
    image = found->second.image;
    return true;
}

void SvgCache::insert(Key key, std::shared_ptr<const Image> image) {
    // An old entry under the key goes first, so that its bytes are not counted twice.
    if (auto found = entries_.find(key); found != entries_.end()) {
        bytes_ -= found->second.cost;
        uses_.erase(found->second.use);
        entries_.erase(found);
    }
    const std::uint64_t cost = cost_of(image);
    while (!uses_.empty() && bytes_ + cost > budget_) {
        auto oldest = entries_.find(uses_.back());
        bytes_ -= oldest->second.cost;
        entries_.erase(oldest);
        uses_.pop_back();
    }
    if (cost > budget_) return;  // larger than the whole budget: drawn, never kept
    uses_.push_front(key);
    entries_.emplace(std::move(key), Entry{std::move(image), cost, uses_.begin()});
    bytes_ += cost;
}

}  // namespace platform::ui
