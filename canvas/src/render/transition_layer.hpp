#pragma once
// The layer of a transition that covers a frame's time on a track: its two sides as
// compositions, its kind, direction and progress.

#include <cstdint>

#include "base/time.hpp"
#include "canvas/render/build_context.hpp"
#include "compositor/composition.hpp"
#include "document/sequence.hpp"
#include "document/track.hpp"
#include "document/transition.hpp"

namespace canvas::render {

// The first of the track's transitions whose span holds t (start included, end excluded); a
// transition of no positive duration holds nothing.
const document::Transition* transition_at(const document::Track& track, base::Time t);

// The compositor's transition for a document kind, its angle or direction from the
// transition's "direction" parameter at time 0.
compositor::Transition compositor_transition(const document::Transition& transition);

// The transition layer: the clip ending at the cut as the from side, the clip starting there as
// the to side (each an empty composition when there is none), then the layer's own id.
compositor::CompositionLayer build_transition_layer(BuildContext& context,
                                                    const document::Sequence& sequence,
                                                    const document::Track& track,
                                                    const document::Transition& transition,
                                                    base::Time t, std::uint32_t width,
                                                    std::uint32_t height, std::uint8_t depth);

}  // namespace canvas::render
