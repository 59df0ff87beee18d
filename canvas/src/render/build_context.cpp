#include "canvas/render/build_context.hpp"

#include <functional>

namespace canvas::render {

std::size_t MaskCacheKeyHash::operator()(const MaskCacheKey& key) const {
    // The picture key is a content hash already; fold its first eight bytes with the rest.
    std::uint64_t picture = 0;
    for (std::size_t i = 0; i < 8; ++i) picture = picture << 8 | key.picture[i];
    std::size_t h = std::hash<std::uint64_t>{}(picture);
    for (std::uint64_t v : {key.media, key.frame_index, key.width, key.height})
        h ^= std::hash<std::uint64_t>{}(v) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}

}  // namespace canvas::render
