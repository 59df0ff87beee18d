#pragma once
// How far ahead of their places a stretcher put the onsets of a sound.

#include <cstddef>
#include <cstdint>
#include <span>

namespace audio {

// `input` and `output` are interleaved with `channels` channels; an onset at input frame p
// belongs at output frame p x ratio. The median, over the onsets found in both, of the frames
// by which the output's onset comes early (negative: late); 0 when none is found.
//
// An onset is a block of 32 frames whose first-difference energy is at least 18 dB above the
// mean of the 8 blocks before it and at least -30 dB of the loudest block, more than 2048 frames
// from either end. Up to 256 of the loudest input onsets, 2048 frames apart, each placed at the
// largest sample within 8 blocks, are paired with the largest output sample within
// |ratio - 1| x 512 + 256 frames of where they belong, when an output onset lies there too.
std::int64_t onset_lead(std::span<const float> input, std::span<const float> output,
                        std::size_t channels, double ratio);

}  // namespace audio
