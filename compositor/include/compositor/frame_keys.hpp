#pragma once
// The render cache keys: unkeyed BLAKE3 of an ASCII tag, one zero byte and the compact text of
// the thing keyed (frame_text.hpp). Nothing else enters a key: no time, no setting, no version;
// what the text does not carry (picture samples, shape trees, lookup tables) enters only through
// its id.

#include <array>
#include <cstdint>
#include <string_view>

#include "compositor/frame_description.hpp"

namespace compositor {

using CacheKey = std::array<std::uint8_t, 32>;

// "comp", a zero byte, the description's text.
CacheKey hash_frame_description(const FrameDescription& description);

// `tag` (the renderers use "raster" for shapes and text, "transition" for transitions), a zero
// byte, the source's text.
CacheKey hash_layer_source(std::string_view tag, const LayerSource& source);

// "pixels", a zero byte, the id as an array of 32 integers.
CacheKey hash_picture_id(const raster::PictureKey& id);

}  // namespace compositor
