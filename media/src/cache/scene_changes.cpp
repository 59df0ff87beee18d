/*
 * Finds cuts in a clip by sampling small frames of its source at a fixed rate and comparing the
 * colour histograms of neighbouring samples. A large enough difference becomes a split time on the
 * timeline, inside the clip and apart from the last split.
 */
#include "media/cache/scene_changes.hpp"

#include <algorithm>
#include <cmath>

namespace media {
using base::Time;

namespace {

constexpr double samples_per_second = 6.0;
constexpr double max_samples = 20000.0;
constexpr std::uint32_t sample_width = 96;
constexpr float change_threshold = 0.55f;
constexpr double min_gap_seconds = 0.5;

}  // namespace

// Each channel falls into one of 4 levels, giving 64 bins: opaque pure red has levels 3, 0, 0 and
// lands in bin 48. Dividing by alpha undoes premultiplication, and its floor avoids division by
// zero. The bins sum to about 1 unless the picture is empty.
ColourHistogram colour_histogram(const raster::Picture& picture) {
    ColourHistogram bins{};
    const std::vector<float>& s = picture.data()->samples;
    std::uint64_t count = 0;
    for (std::size_t i = 0; i + 4 <= s.size(); i += 4) {
        const float alpha = std::max(s[i + 3], 0.000001f);
        int q[3];
        for (int k = 0; k < 3; ++k) {
            const float v = std::clamp(s[i + k] / alpha, 0.0f, 0.999f);  // NaN stays NaN
            q[k] = std::isnan(v) ? 0 : static_cast<int>(v * 4.0f);
        }
        bins[q[2] + 4 * q[1] + 16 * q[0]] += 1.0f;
        ++count;
    }
    if (count > 0)
        for (float& b : bins) b /= static_cast<float>(count);
    return bins;
}

std::vector<Time> detect_scene_changes(const SceneScan& scan) {
    std::vector<Time> splits;
    const double span =
        base::time_from_seconds(1000000, scan.clip_duration.seconds() * scan.speed).seconds();
    const double wanted = std::floor(span * samples_per_second);
    const auto n =
        static_cast<std::uint64_t>(std::clamp(std::isnan(wanted) ? 0.0 : wanted, 0.0, max_samples));
    if (n == 0 || !scan.cache) return splits;

    const double divisor = std::max(scan.speed, 0.001);
    const double in = scan.source_in.seconds();
    const double start = scan.clip_start.seconds();
    const Time end = scan.clip_start + scan.clip_duration;
    std::optional<ColourHistogram> previous;
    std::optional<double> last_split;
    for (std::uint64_t i = 0; i < n; ++i) {
        const double u = static_cast<double>(i) / samples_per_second + in;
        const auto picture = scan.cache->video_frame(scan.media, scan.rate, sample_width, u);
        if (!picture) continue;
        const ColourHistogram current = colour_histogram(*picture);
        if (previous) {
            float d = 0.0f;
            for (std::size_t b = 0; b < current.size(); ++b)
                d += std::fabs(current[b] - (*previous)[b]);
            // Two histograms differ by 0 to 2, since a pixel that changes bin counts in both.
            if (d > change_threshold) {
                // Source time back to the timeline: with in 10, speed 2 and start 5, u = 13 gives
                // 3 / 2 + 5 = 6.5.
                const double h = (u - in) / divisor + start;
                const Time at = base::time_from_seconds(1000, h);
                const bool apart = !last_split || h - *last_split > min_gap_seconds;
                if (apart && scan.clip_start < at && at < end) {
                    splits.push_back(at);
                    last_split = at.seconds();
                }
            }
        }
        // A missing frame leaves previous alone, so the next one found is compared across the gap.
        previous = current;
    }
    return splits;
}

}  // namespace media
