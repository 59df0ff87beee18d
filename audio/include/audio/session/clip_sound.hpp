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

// The part of a source a clip's prepared sound is made of: source frames [start, end), its key,
// the frame of the prepared sound where the clip starts playing, and the prepared sound's length:
// `converted` frames at the graph's rate, which the clip's stretch and pitch make `frames`.
struct ClipWindow {
    PreparedKey key;
    std::uint64_t start = 0, end = 0;
    std::uint64_t offset = 0;
    std::uint64_t converted = 0, frames = 0;
};

// Whether the clip plays its source of `source_rate` Hz as it is: at the graph's rate, with no
// stretch and no pitch change.
bool plays_source_as_is(const SessionClip& clip, std::uint32_t source_rate, FrameRates rates);

// The window of `source` that a clip which does not play it as it is prepares (see below); none
// when it lies past the source's end.
std::optional<ClipWindow> clip_window(const SessionClip& clip, const media::AudioBuffer& source,
                                      FrameRates rates);

// A source at the graph's rate with no stretch and no pitch change is played whole. Otherwise
// only the window from `source_offset` to `source_offset + length / stretch` (description
// frames) with kClipSoundMargin on each side is resampled, stretched and shifted, and entered
// in `table.prepared` under its key, which a later clip or build reuses.
//
// A stream of the table plays as it is at its own rate; at another rate, or stretched or
// shifted, its clip is left out with a warning under "audio". A prepared stream of the table
// made for the clip (by its identifier) under the window's key stands for the prepared sound.
//
// None when the table has no such sound, when the window lies past the sound's end, or when the
// window is too short to stretch (that clip alone is left out, with a warning under "audio").
// The resampler's failure is the only error.
std::expected<std::optional<ClipSound>, base::AudioError> prepare_clip_sound(
    const SessionClip& clip, SourceTable& table, FrameRates rates);

}  // namespace audio
