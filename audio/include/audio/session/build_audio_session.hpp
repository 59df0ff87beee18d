#pragma once
// The compilation of a description into a graph for one rate and block size.

#include <cstdint>
#include <expected>

#include "audio/session/audio_session.hpp"
#include "audio/session/mix_graph.hpp"
#include "audio/session/source_table.hpp"
#include "base/media_error.hpp"

namespace audio {

// Checks the description (`check_audio_session`, whose first fault is the error) and compiles
// it at `sample_rate` (0 counts as 1 in conversions): every frame value converted, each
// unmuted clip of non-zero length given its prepared sound (`prepare_clip_sound`; a clip with
// no sound is left out), every rack made, the buses ordered, each track faster than the
// slowest rack given a delay line of the difference, and every buffer the render needs
// allocated for `block_frames`. Reads the description, `table.sounds` and
// `table.prepared_streams`; adds to `table.prepared`. Runs on an ordinary thread and takes no
// locks.
std::expected<MixGraph, base::AudioError> build_audio_session(const AudioSession& description,
                                                              SourceTable& table,
                                                              std::uint32_t sample_rate,
                                                              std::uint64_t block_frames);

}  // namespace audio
