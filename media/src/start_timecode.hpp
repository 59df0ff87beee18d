#pragma once
// The start timecode of the first timecode track; any failure on the way just leaves it out.

#include <optional>
#include <vector>

#include "base/media_limits.hpp"
#include "media/box_reader.hpp"
#include "media/media_file.hpp"

namespace media {

std::optional<StartTimecode> find_start_timecode(const MediaFile& file,
                                                 const std::vector<BoxTrack>& tracks,
                                                 const base::MediaLimits& limits);

}  // namespace media
