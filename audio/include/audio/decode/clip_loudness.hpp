#pragma once
// The measurement behind Normalize and Match Loudness: per clip the peak level and the EBU R128
// integrated loudness of the stretch of media it plays, both shifted by the clip's present gain.

#include <cstdint>
#include <span>
#include <vector>

#include "base/time.hpp"
#include "media/cache/media_cache.hpp"

namespace audio {

struct LoudnessItem {
    base::Time source_in;  // the clip's source in point
    base::Time span;       // the length of media the clip plays
    std::uint64_t clip = 0;
    std::uint64_t media = 0;
    double gain_db = 0;  // the clip's volume at its start
};

struct LoudnessResult {
    std::uint64_t clip = 0;
    double peak_db = 0;  // the larger of sample and true peak over all channels, in dBFS, + gain
    bool has_loudness = false;  // false for silence and for spans shorter than one 400 ms block
    double loudness = 0;        // LUFS + gain; meaningless without has_loudness
};

// Results in item order. Items whose media has no decoded sound (or one without channels), whose
// span is empty within the sound, or whose sound the meter refuses are left out. The sound is
// read in place from the cache's shared buffer. A silent span peaks at -160 dB + gain.
std::vector<LoudnessResult> measure_clip_loudness(std::span<const LoudnessItem> items,
                                                  media::MediaCache& cache);

}  // namespace audio
