#pragma once
// Parts made ahead for the latest few keys that were taken: a take marks its key the latest
// (the oldest beyond the number kept is forgotten, with its part) and gives the part ready for
// it, if any; the maker asks which key lacks one and puts what it made. Not locked: its
// owner's lock guards it.

#include <algorithm>
#include <cstddef>
#include <map>
#include <optional>
#include <vector>

namespace audio {

template <class Key, class Part>
class LatestParts {
  public:
    explicit LatestParts(std::size_t kept) : kept_(kept) {}

    // Marks `key` the latest; its ready part, or an empty one.
    Part take(const Key& key) {
        std::erase(keys_, key);
        keys_.push_back(key);
        if (keys_.size() > kept_) {
            ready_.erase(keys_.front());
            keys_.erase(keys_.begin());
        }
        const auto it = ready_.find(key);
        if (it == ready_.end()) return Part{};
        Part part = std::move(it->second);
        ready_.erase(it);
        return part;
    }

    // The oldest key kept that has no part ready.
    std::optional<Key> lacking() const {
        for (const Key& key : keys_)
            if (!ready_.contains(key)) return key;
        return std::nullopt;
    }

    // Keeps `part` for `key` while the key is still kept; a key whose part could not be made
    // (an empty one) is not asked for again.
    void put(const Key& key, Part part) {
        if (part && std::ranges::find(keys_, key) != keys_.end())
            ready_.try_emplace(key, std::move(part));
        else
            std::erase(keys_, key);
    }

    std::size_t ready(const Key& key) const { return ready_.count(key); }

  private:
    std::size_t kept_;
    std::vector<Key> keys_;  // the latest last
    std::map<Key, Part> ready_;
};

}  // namespace audio
