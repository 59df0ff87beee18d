#pragma once
// A long clip's prepared sound (`clip_window`) made as it plays instead of when the graph is
// built: the window of its source converted to the graph's rate, and stretched and shifted, a
// piece at a time as the stream reads it forward, so that a Play converts only what it plays.

#include <memory>

#include "audio/session/audio_session.hpp"
#include "audio/session/clip_sound.hpp"
#include "audio/session/clip_stream.hpp"
#include "audio/session/frame_rates.hpp"
#include "media/cache/audio_buffer.hpp"

namespace audio {

// Whether a stream can make the clip's stretch and pitch: the streaming stretcher's time ratio
// times its pitch scale is kFinestShrink at least.
bool streams_stretch_of(const SessionClip& clip);

// The stream of `window` of `source` (its first two channels) for `clip`, `window.frames` long,
// its ring and its parts from `stock`. With no stretch and no pitch change its frames read
// going forward from the window's start are those of the whole conversion to the bit; a read
// that starts elsewhere starts the converter again there and differs from it by rounding only
// (see ResampleStream). Stretched or shifted, the conversion feeds the streaming stretcher at
// the clip's ratio and pitch scale (`streams_stretch_of` must hold), which follows the one-shot
// stretch of the whole window within its small differences (see StretchStream).
std::shared_ptr<ClipStream> stream_prepared_sound(const SessionClip& clip,
                                                  media::SharedAudio source,
                                                  const ClipWindow& window, FrameRates rates,
                                                  std::shared_ptr<StreamStock> stock);

}  // namespace audio
