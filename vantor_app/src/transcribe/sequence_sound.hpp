#pragma once
// The sequence's sound as the speech engine hears it.

#include <span>
#include <vector>

#include "document/sequence.hpp"
#include "media/cache/audio_buffer.hpp"

namespace vantor_app::transcribe {

// When an audio track has the dialogue role, every audio track without it is muted (on the
// sequence's own copies of the lists it changes).
void keep_dialogue_only(document::Sequence& sequence);

// Whether an audio track that is not muted holds an enabled clip.
bool has_audible_clips(const document::Sequence& sequence);

// One channel as long as the first: each sample the sum over the channels of sample / count,
// a shorter channel adding only where it has samples. Empty without channels.
std::vector<float> mix_to_mono(const media::AudioBuffer& sound);

// Whether every sample lies below 0.0001 in magnitude (true for no samples).
bool is_silent(std::span<const float> samples);

}  // namespace vantor_app::transcribe
