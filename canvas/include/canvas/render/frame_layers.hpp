#pragma once
// A sequence at a time as the compositor's composition of that frame: one layer per shown
// video track (the clip under the time, or the transition covering it), and for the monitor
// and the export an opaque black background and the burned-in captions.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/time.hpp"
#include "canvas/render/build_context.hpp"
#include "compositor/composition.hpp"
#include "document/project.hpp"
#include "document/sequence.hpp"

namespace canvas::render {

// The frame's side for a sequence side at `scale`: rounded (halves away from zero), held to
// 0..4294967295, then 16 when below 17, else the next lower even number. A scale that is not a
// number gives 16.
std::uint32_t frame_side(std::uint32_t sequence_side, double scale);

// A frame's settings: the size, no background, the sequence's rate and the fixed motion-blur
// settings (shutter 180 degrees opening at -90, 16 samples, a duration of 1000000 seconds).
compositor::CompositionSettings frame_settings(const document::Sequence& sequence,
                                               std::uint32_t width, std::uint32_t height);

// The frame of `sequence` at `t` without background: the video tracks bottom first, muted ones
// left out. `depth` is 0 for a top-level frame and one more for each nesting. Every layer takes
// the next id of the context's counter; no layer starts after t.
compositor::Composition build_frame_layers(BuildContext& context,
                                           const document::Sequence& sequence, base::Time t,
                                           std::uint8_t depth);

// The frame the monitor and the export draw: a fresh context (counter 0), the frame at depth 0,
// an opaque black background and, when `burn_in`, the captions showing at t on top, in list
// order. `people` gives the person masks of background removal; without it pictures stay whole.
// `video_frames` says whether the video frames decoded for it join the cache's store.
compositor::Composition build_frame_with_captions(
    std::shared_ptr<const document::Project> project, const document::Sequence& sequence,
    base::Time t, std::shared_ptr<media::MediaCache> cache, double scale, bool burn_in,
    std::shared_ptr<PersonMaskProvider> people = nullptr,
    media::FrameUse video_frames = media::FrameUse::Kept);

// Hints the cache to prepare the video frames the frame of `sequence` at `t` at `scale` shows,
// nested sequences' included (MediaCache::prepare_video), without waiting for any; the number
// of video frames hinted.
std::size_t prepare_frame_media(std::shared_ptr<const document::Project> project,
                                const document::Sequence& sequence, base::Time t,
                                std::shared_ptr<media::MediaCache> cache, double scale);

}  // namespace canvas::render
