#pragma once
// The sound one clip of a graph plays: the part of its source the clip reaches, at the graph's
// rate, stretched and pitch-shifted, shared through the source table.

#include <cstdint>
#include <expected>
#include <optional>

#include "audio/session/audio_session.hpp"
#include "audio/session/frame_rates.hpp"
#include "audio/session/source_table.hpp"
#include "base/media_error.hpp"

namespace audio {

struct ClipSound {
    media::SharedAudio sound;
    std::uint64_t source_offset = 0;     // the frame of `sound` where the clip starts playing
    std::shared_ptr<ClipStream> stream;  // in place of `sound` for a streamed pre-render
};

// Time before and after the frames a clip plays that its prepared sound keeps, in seconds.
inline constexpr double kClipSoundMargin = 0.25;

// A source at the graph's rate with no stretch and no pitch change is played whole. Otherwise
// only the window from `source_offset` to `source_offset + length / stretch` (description
// frames) with kClipSoundMargin on each side is resampled, stretched and shifted, and entered
// in `table.prepared` under its key, which a later clip or build reuses.
//
// A stream of the table plays as it is at its own rate; at another rate, or stretched or
// shifted, its clip is left out with a warning under "audio".
//
// None when the table has no such sound, when the window lies past the sound's end, or when the
// window is too short to stretch (that clip alone is left out, with a warning under "audio").
// The resampler's failure is the only error.
std::expected<std::optional<ClipSound>, base::AudioError> prepare_clip_sound(
    const SessionClip& clip, SourceTable& table, FrameRates rates);

}  // namespace audio
