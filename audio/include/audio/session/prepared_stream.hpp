#pragma once
// A long clip's prepared sound (`clip_window`) made as it plays instead of when the graph is
// built: the window of its source converted to the graph's rate a piece at a time as the stream
// reads it forward, so that a Play converts only what it plays.

#include <memory>

#include "audio/session/clip_sound.hpp"
#include "audio/session/clip_stream.hpp"
#include "audio/session/frame_rates.hpp"
#include "media/cache/audio_buffer.hpp"

namespace audio {

// The stream of `window` of `source` (its first two channels) for a clip with no stretch and no
// pitch change, `window.frames` long, its ring and converter from `stock`: its frames read going
// forward from the window's start are those of the whole conversion to the bit; a read that
// starts elsewhere starts the converter again there and differs from it by rounding only (see
// ResampleStream).
std::shared_ptr<ClipStream> stream_prepared_sound(media::SharedAudio source,
                                                  const ClipWindow& window, FrameRates rates,
                                                  std::shared_ptr<StreamStock> stock);

}  // namespace audio
