#pragma once
// The process-wide cache of parsed colour files, keyed by the BLAKE3 digest of their text. A new
// text is parsed once, by its first asker: askers of the same text wait for that parse, others
// go on. At most 33 tables: a table that parsed joins a full cache by emptying it first; a text
// that does not parse is not kept and empties nothing. Tables handed out live on by reference
// count after the cache lets them go.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "color/cube_lut.hpp"

namespace compositor {

inline constexpr std::size_t lut_cache_capacity = 33;

// The BLAKE3 digest of the text, its key.
color::LutKey lut_text_key(std::string_view text);

// The table of `text`, whose key is `key`, parsed or from the cache; nothing when the text does
// not parse.
std::optional<color::CubeLut> cached_lut(const color::LutKey& key, std::string_view text);
inline std::optional<color::CubeLut> cached_lut(std::string_view text) {
    return cached_lut(lut_text_key(text), text);
}

// Tables (and parses under way) in the cache.
std::size_t lut_cache_size();
// Parses started since the process began.
std::uint64_t lut_cache_parses();
// Drops every entry.
void clear_lut_cache();

}  // namespace compositor
