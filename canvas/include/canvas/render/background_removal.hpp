#pragma once
// Background removal on a media clip's picture: each enabled "remove_bg" effect of the clip
// multiplies the picture by the person mask at its strength, keeping the people and taking the
// rest away. The compositor only ever sees the resulting picture.

#include <optional>
#include <span>
#include <vector>

#include "base/time.hpp"
#include "canvas/render/build_context.hpp"
#include "document/clip.hpp"
#include "document/media_item.hpp"
#include "raster/picture.hpp"

namespace canvas::render {

// The strengths of the clip's enabled background-removal effects at the clip-local time, in
// list order, each its "strength" over 100.
std::vector<float> background_removal_amounts(const document::EffectList& effects,
                                              base::Time local);

// The mask's frame of the item at `source_seconds`: the source frame at the item's rate
// (the time held at 0 or later, to whole microseconds, rounded down to a frame), 0 without a
// rate (stills).
std::uint64_t mask_frame_index(const document::MediaItem& item, double source_seconds);

// Multiplies every pixel i below both the pixel count and the mask's length, all four
// premultiplied channels, by (1 - a) + a x mask[i] / 255, `amount` held to 0..1.
void multiply_by_mask(raster::PictureData& picture, std::span<const std::uint8_t> mask,
                      float amount);

// The picture to draw for the media clip: a new picture with each amount's mask multiplied in,
// or `picture` itself when the clip removes no background or no amount finds a mask (the
// context has no provider, or the provider has no mask). None when the changed samples cannot
// be made a picture again.
std::optional<raster::Picture> remove_background(BuildContext& context, const document::Clip& clip,
                                                 base::Time local, const document::MediaItem& item,
                                                 double source_seconds,
                                                 const raster::Picture& picture);

}  // namespace canvas::render
