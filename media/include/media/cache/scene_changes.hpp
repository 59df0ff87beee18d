#pragma once
// Scene changes of a clip: its source sampled six times a second through the media cache, the
// colour distributions of neighbouring samples compared, and the sequence times of abrupt
// changes returned.

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "base/time.hpp"
#include "media/cache/media_cache.hpp"
#include "media/frame_rate.hpp"
#include "raster/picture.hpp"

namespace media {

struct SceneScan {
    std::shared_ptr<MediaCache> cache;
    MediaId media = 0;
    std::optional<FrameRate> rate;  // the item's, as MediaCache::video_frame takes it
    base::Time clip_start;          // on the sequence
    base::Time clip_duration;       // on the sequence
    base::Time source_in;           // the source time the clip begins at
    double speed = 1.0;
};

// 64 bins, blue + 4 x green + 16 x red of the straight colour quantised to 0 ... 3, as fractions
// of the pixel count.
using ColourHistogram = std::array<float, 64>;
ColourHistogram colour_histogram(const raster::Picture& picture);

// Split times in whole milliseconds of sequence time, strictly increasing, each more than 0.5 s
// after the previous one and strictly inside the clip. At most 20000 samples are examined;
// frames the cache cannot produce are skipped. Never fails.
std::vector<base::Time> detect_scene_changes(const SceneScan& scan);

}  // namespace media
