#pragma once
// Loading the sounds a collected session plays, and rendering the clips the engine cannot play
// from their media: each becomes a stereo buffer exactly as long as the clip with its speed,
// direction, volume and pan baked in, kept in the media cache's rendered-clip store under a hash
// of everything it depends on. Runs on a job's thread, never on the real-time one.

#include <cstdint>
#include <string>

#include "audio/mixdown/collect_sequence_sound.hpp"
#include "audio/session/source_table.hpp"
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
// clip's length when there is no sound to read.
media::AudioBuffer render_clip(const PrerenderJob& job, media::MediaCache& cache,
                               std::uint32_t rate);

// Enters the sound of every direct source the cache has (an absent one stays out, and its
// clips are silent), then each job's render, from the rendered-clip store when it holds the
// key, else rendered and offered to it.
void mix_sequence_audio(const CollectedSound& collected, media::MediaCache& cache,
                        SourceTable& table);

}  // namespace audio
