#pragma once
// A pre-rendered clip's volume and pan applied to its output frames, exactly as evaluating both
// parameters at every frame would: a parameter is evaluated only over the frames between its
// first and its last key, where it can change, and the gains are worked out again only when
// the volume or the pan moved.

#include <cstdint>
#include <span>

#include "document/clip.hpp"

namespace audio {

// Output frames [first, first + left.size()) at `rate`: frame j is at j ÷ rate seconds (a
// rational of denominator max(rate, 1)); the volume is held to the clip's range and the pan to
// [-1, 1], and each side takes the equal-power pan's gain times the volume times √2.
void apply_volume_and_pan(const document::ClipAudio& sound, std::uint64_t first,
                          std::span<float> left, std::span<float> right, std::uint32_t rate);

}  // namespace audio
