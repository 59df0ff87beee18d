#pragma once
// A track's audio effect chain, kept among the track's extras under "effects".

#include <cstddef>
#include <vector>

#include "base/json_value.hpp"
#include "document/audio_effect.hpp"

namespace document {

inline constexpr std::size_t max_audio_effects = 8;

// The first eight effects of the stored array; no effects when the key is absent, its value is
// not an array, or any element fails to read. Never fails.
std::vector<AudioEffect> read_audio_effect_chain(const base::JsonObject& track_extras);

// The chain an edit starts from: as read_audio_effect_chain, but an element that fails to read
// is dropped and the others are kept, so writing the edited chain back loses only what could
// not be read.
std::vector<AudioEffect> read_audio_effect_chain_to_edit(const base::JsonObject& track_extras);

// Stores the chain as an array under "effects", or removes the key for an empty chain.
void write_audio_effect_chain(const std::vector<AudioEffect>& chain,
                              base::JsonObject& track_extras);

}  // namespace document
