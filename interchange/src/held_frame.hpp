#pragma once
// Freeze frames: a clip whose time remap is one value without keys holds that time of its
// source for its whole length.

#include <cmath>
#include <optional>

#include "base/time.hpp"
#include "document/clip.hpp"

namespace interchange {

// The source time a freeze frame holds: its source in where the value is that time, else the
// value on a microsecond grid; nothing for a clip without a time remap, with an animated one or
// with a value that is no finite time.
inline std::optional<base::Time> held_time(const document::ClipBody& clip) {
    if (!clip.time_remap || !clip.time_remap->keys.empty()) return std::nullopt;
    const double seconds = clip.time_remap->number_at(base::Time{});
    if (!std::isfinite(seconds) || std::abs(seconds) > 1e9) return std::nullopt;
    if (seconds == clip.source_in.seconds()) return clip.source_in;
    return base::time_from_seconds(1000000, seconds);
}

// A time remap that is no freeze frame: no timeline kind written here carries it.
inline bool remapped_otherwise(const document::ClipBody& clip) {
    return clip.time_remap && !held_time(clip);
}

}  // namespace interchange
