#pragma once
// One clip of a sequence as one layer of its frame: the clip's picture (a video frame or still
// from the media cache with the people kept when it removes its background, a solid colour, a
// nested sequence's own frame, a title, or nothing for an adjustment clip) with its effects,
// masks, transform, opacity, blend, timing and id. Nothing here fails outward: what cannot be
// drawn gives no layer.

#include <cstdint>
#include <memory>
#include <optional>

#include "base/time.hpp"
#include "canvas/render/build_context.hpp"
#include "compositor/composition.hpp"
#include "document/clip.hpp"
#include "document/sequence.hpp"
#include "raster/blend_mode.hpp"

namespace canvas::render {

// Nested sequences deeper than this give no layer.
inline constexpr std::uint8_t max_nesting_depth = 8;

// The layer of `clip` at sequence time t for a frame of out_width x out_height pixels of a
// sequence_width x sequence_height sequence, at nesting `depth`; none when the clip shows
// nothing here. Changes only the context's layer counter (and the shared caches).
std::optional<compositor::CompositionLayer> build_clip_layer(
    BuildContext& context, std::uint32_t sequence_width, std::uint32_t sequence_height,
    const document::Clip& clip, base::Time t, std::uint32_t out_width, std::uint32_t out_height,
    std::uint8_t depth);

// The clip's source time in seconds at sequence time t: the clip's own held source time with a
// time remapping or from its end on, else in + ratio x (t - start), reversed from the end of the
// scaled duration (in whole microseconds) when the clip plays backwards.
double clip_source_seconds(const document::Clip& clip, base::Time t);

// One side of a transition as a composition of its own: the clip's layer shown at every time,
// or no layers without a clip or when the clip gives none; the frame's size and fixed settings
// at the sequence's rate.
std::shared_ptr<const compositor::Composition> transition_side_composition(
    BuildContext& context, const document::Sequence& sequence, const document::Clip* clip,
    base::Time t, std::uint32_t out_width, std::uint32_t out_height, std::uint8_t depth);

// The width a media item is decoded at: ceil(max(width, 1) x scale) held to 16..8192; 16
// for a scale that gives no number.
std::uint32_t media_decode_width(std::uint32_t item_width, double scale);

// The compositor's blend mode of a clip's blend ("add" is linear dodge).
raster::BlendMode clip_blend_mode(document::ClipBlend blend);

}  // namespace canvas::render
