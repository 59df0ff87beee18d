#pragma once
// The colour look previews of a tab's media items: each item's picture kept as a copy fitted
// into 256 x 144, and the previews of each look made from it on demand and kept in the tab's
// look_previews cache.

#include <cstdint>
#include <memory>

#include "color/color_look.hpp"
#include "raster/picture.hpp"
#include "vantor_app/editor/state/editor.hpp"

namespace vantor_app::editor {

// A channel of 0 .. 1 as a byte: x 255 + 0.5, clamped, truncated.
std::uint8_t look_byte(float channel);

// The fitted copy: each side shrunk by the smallest whole factor that brings the picture
// within 256 x 144 (each pixel the average of its block); small pictures stay as they are.
raster::Picture fitted_preview_picture(const raster::Picture& picture);

// The fitted copy's B, G, R bytes each through the look (channel / 255 in, look_byte out),
// alpha kept.
LookPreview make_look_preview(const raster::Picture& picture, color::ColorLook look);

// Keeps the picture's fitted copy as the media item's, so that each look maps the small one,
// and drops the item's previews.
void store_media_picture(OpenDocument& tab, std::uint64_t media,
                         std::shared_ptr<const raster::Picture> picture);

// The preview of (media, look) from the tab's cache, made and kept on a miss.
std::shared_ptr<const LookPreview> look_preview(OpenDocument& tab, std::uint64_t media,
                                                const raster::Picture& picture,
                                                color::ColorLook look);

}  // namespace vantor_app::editor
