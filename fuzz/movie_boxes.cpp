// media::read_movie_boxes over a file in memory under the default media limits, and what the
// program takes from the boxes it reads: each track's facts and its key-frame times.

#include <algorithm>

#include "base/media_limits.hpp"
#include "media/box_reader.hpp"
#include "support/fuzz_check.hpp"
#include "support/memory_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::MemoryFile file;
    const auto boxes =
        media::read_movie_boxes(file.hold(fuzz::as_bytes(data, size)), size, base::MediaLimits{});
    if (!boxes) return 0;
    for (const media::BoxTrack& track : boxes->tracks) {
        (void)media::video_track_from_boxes(track);
        (void)media::audio_track_from_boxes(track);
        const auto times = media::keyframe_times(track);
        fuzz::check(std::ranges::is_sorted(times), "key-frame times ascend");
        const auto rotation = media::rotation_from_matrix(track.matrix);
        fuzz::check(rotation % 90 == 0 && rotation < 360, "a rotation is a quarter turn");
    }
    return 0;
}
