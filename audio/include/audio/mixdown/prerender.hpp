#pragma once
// Loading the sounds a collected session plays, and rendering the clips the engine cannot play
// from their media: each becomes a stereo buffer exactly as long as the clip with its speed,
// direction, volume and pan baked in, kept in the media cache's rendered-clip store under a hash
// of everything it depends on; for playback a long one streams instead, rendered (and its
// source converted to the session's rate) as it plays.
// Runs on a job's thread, never on the real-time one.

#include <cstdint>
#include <expected>
#include <string>

#include "audio/mixdown/collect_sequence_sound.hpp"
#include "audio/session/source_table.hpp"
#include "base/media_error.hpp"
#include "media/cache/audio_buffer.hpp"
#include "media/cache/media_cache.hpp"

namespace audio {

// Two channels of `count` frames read from `source` by nearest sample: frame i from
// start + i x step, or reversed from start + span - i x step; negative positions read frame 0,
// positions past the end are silent. A one-channel source feeds both sides.
media::AudioBuffer varispeed_read(const media::AudioBuffer& source, std::uint64_t count,
                                  bool reverse, double start, double span, double step);

// The compact JSON text that names a render: media, rate, in point, duration, speed settings,
// then the volume and pan parameters.
std::string prerender_key_text(const PrerenderJob& job, std::uint32_t rate);

// SipHash-1-3 under zero keys of the text's length (8 little-endian bytes) and its bytes.
std::uint64_t prerender_key(std::string_view key_text);

// The clip rendered at `rate` from the media cache's sound of its media; silence of the
// clip's length when there is no sound to read. Limit "too much audio to hold in memory" when
// the clip, or what a pitch-keeping speed reads for it, passes `max_mixdown_frames`.
std::expected<media::AudioBuffer, base::AudioError> render_clip(const PrerenderJob& job,
                                                                media::MediaCache& cache,
                                                                std::uint32_t rate);

// The piece of a stream stretched to keep its pitch.
inline constexpr std::uint64_t stretched_piece_frames = ClipStream::kStretchedPieceFrames;

// Enters the sound of every direct source the cache has (an absent one stays out, and its
// clips are silent), then each job's render, from the rendered-clip store when it holds the
// key, else rendered and offered to it; streams of clips the collection no longer holds are
// dropped, and so are all the prepared streams. Fails with the first render's error.
std::expected<void, base::AudioError> mix_sequence_audio(const CollectedSound& collected,
                                                         media::MediaCache& cache,
                                                         SourceTable& table);

// The same for playback from session frame `from`, except that a render longer than a stream's
// ring that the store does not hold becomes a stream in `table.streams` (a reversed one only
// when its source is at the session's rate: a stream converts the rate as it reads forward):
// `lead_frames` of it (the device's first block) are rendered from `from` on before this
// returns, and the rest just ahead of where it plays by `feeder` (one started for the load when
// none is given) through `table.feeder`, in small pieces at first so that each block is ready
// before the device asks for it. A stream of a clip stretched to keep its pitch stretches as
// it goes, so it follows the whole render within the streaming stretch's small differences (the
// one-shot's onset realignment among them) rather than to the bit. With the cache's render files
// it reads the stretch from them when they hold it (keyed by the source file, its length and
// time of change, the rate, in point, duration and speed: volume and pan are applied as it
// plays), else it is written there behind the Play, stretched from the start as it plays; a
// write of the same clip's stretch from before an edit to it stops. While an earlier load's
// write of it is in flight, the frames it has written so far are read from the file (as the
// whole render reads: the stretch from the clip's start) and the others stretched as it plays,
// which takes over shortly before the written end, faded in over a few written frames.
// A long clip that plays its source converted to the session's rate streams too
// (`stream_prepared_sounds`), fed by the same feeder.
std::expected<void, base::AudioError> load_playback_sound(
    const CollectedSound& collected, media::MediaCache& cache, SourceTable& table,
    std::uint64_t from, std::uint64_t lead_frames, std::shared_ptr<StreamFeeder> feeder = nullptr);

}  // namespace audio
