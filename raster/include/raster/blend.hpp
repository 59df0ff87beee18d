#pragma once
// The four whole-picture primitives the compositor builds a frame with, on four-channel pictures
// of premultiplied linear light: laying a layer onto the accumulator in a blend mode, cutting a
// picture by a track matte, fading between two pictures under a coverage (adjustment layers) and
// summing weighted pictures (motion-blur samples). Rows run on the pool.

#include <cstdint>
#include <span>

#include "raster/blend_mode.hpp"
#include "raster/picture.hpp"

namespace raster {

// Lays `layer` (the source) onto the accumulator (the backdrop) in `mode`, in place: the
// accumulator is made writable first in every case, and nothing else happens unless both have
// the same width and height, four channels and at least one column. Normal, pass-through and
// dissolve (and every mode over a transparent backdrop pixel) lay the source over; the others
// blend the straight colours. Light above 1.0 survives darken, multiply, lighten, linear-dodge
// and difference; the other blends clamp both colours to 0..1 first. Dissolve draws a pixel
// opaque exactly where the position hash of its place in the whole picture is below the
// source's alpha.
void composite_layer(PictureHandle& accumulator, const PictureData& layer, BlendMode mode);

// Multiplies every pixel's four samples by the matte pixel's value for the mode, clamped to
// 0..1: alpha, 1 - alpha, BT.709 luma of the stored (premultiplied) colour, or 1 - luma. Nothing
// happens unless both have the same width and height and four channels.
void apply_matte(PictureHandle& picture, const PictureData& matte, MatteMode mode);

// A new picture: base + (over - base) x w on every sample, w = amount x the weight picture's
// last channel at the same column and row (0 outside the weight picture; 1 without one). When
// base and over differ in width, height or channel count, or base has no columns, the copy of
// base unchanged.
PictureHandle mix_pictures(const PictureData& base, const PictureData& over,
                           const PictureData* weight, float amount);

// acc[i] += sample[i] x weight for every index present in both, over ranges of samples on the
// pool.
void accumulate_weighted(std::span<float> accumulator, std::span<const float> sample,
                         float weight);

}  // namespace raster
