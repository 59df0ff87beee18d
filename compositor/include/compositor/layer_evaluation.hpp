#pragma once
// A composition layer evaluated at one time: its motion-blur samples, each with the transform
// through its parents, its masks, effects, content and opacity, and its chain of track mattes,
// within a budget of samples shared by the whole frame.

#include <cstdint>
#include <expected>

#include "compositor/composition.hpp"
#include "compositor/frame_description.hpp"
#include "raster/raster_error.hpp"

namespace compositor {

// The resolution a layer belongs to.
struct ResolveContext {
    // Parents and matte layers are looked up in its layers.
    const Composition& composition;
    // Layer samples evaluated so far in this frame, nested compositions and mattes included.
    std::uint64_t& counter;
    // Nesting depth of `composition`, 0 at the top.
    std::uint32_t depth;
};

inline constexpr std::size_t max_layer_masks = 64;
inline constexpr std::size_t max_layer_effects = 64;
inline constexpr std::uint64_t max_frame_samples = 100000;
inline constexpr std::uint32_t max_matte_depth = 4;
inline constexpr std::size_t max_ancestors = 64;

// The layer at `t`: samples while start <= t < end (2 to 64 spread over the shutter for a
// motion-blurred layer of a composition with a positive finite frame rate and shutter angle,
// else one at t), then its matte when matte_mode is 0..3 and matte_depth is below 4 (the first
// layer with the named id, evaluated at t one matte level down; an empty layer when there is
// none or it names this layer). Fails with InvalidComposition "a layer has too many effects or
// masks" (tested first, also outside the range), "the composition is too complex" for the
// sample past 100000 in the frame, or a sample's failure.
std::expected<FrameLayer, raster::RasterError> evaluate_layer(const ResolveContext& context,
                                                              const CompositionLayer& layer,
                                                              std::uint32_t matte_depth, double t);

// One sample at `t`: the matrix at the layer's local time applied through at most 64 ancestors
// (a missing parent or a cycle stops the chain), the masks that are not of mode none, the
// effects that are on, the content and the opacity within 0..1.
std::expected<LayerSample, raster::RasterError> evaluate_layer_sample(const ResolveContext& context,
                                                                      const CompositionLayer& layer,
                                                                      double t);

// translate(position) . rotate(rotation) . scale . translate(-anchor) at `local` seconds.
Matrix layer_matrix(const CompositionLayer& layer, double local);

}  // namespace compositor
