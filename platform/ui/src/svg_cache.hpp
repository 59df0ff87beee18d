#pragma once
// A window's drawn SVG pictures by (asset path, device width, height), bounded by the bytes of
// their pixels: the least recently used leave first once a new one would pass the budget. A
// missing or broken asset is kept as no picture, at a small cost, so that it is not read again
// every frame.

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "platform/ui/image.hpp"

namespace platform::ui {

class SvgCache {
public:
    using Key = std::tuple<std::string, std::uint32_t, std::uint32_t>;

    explicit SvgCache(std::uint64_t budget) : budget_(budget) {}

    // The picture under the key, now the most recently used; false when there is none.
    bool find(const Key& key, std::shared_ptr<const Image>& image);
    // Keeps the picture (or none), making room for it.
    void insert(Key key, std::shared_ptr<const Image> image);

    std::uint64_t bytes() const { return bytes_; }
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::shared_ptr<const Image> image;
        std::uint64_t cost;
        std::list<Key>::iterator use;
    };
    static std::uint64_t cost_of(const std::shared_ptr<const Image>& image);

    std::uint64_t budget_;
    std::uint64_t bytes_ = 0;
    std::map<Key, Entry> entries_;
    std::list<Key> uses_;  // most recent first
};

}  // namespace platform::ui
