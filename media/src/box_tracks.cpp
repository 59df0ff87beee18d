/*
 * Turns the raw values of a BoxTrack into video and audio track descriptions and a sorted list of
 * key frame times. Sample times are computed in media timescale units, with 128-bit sums clamped
 * to 64 bits, and become base::Time at the end. A timescale of 0 gives a default duration and no
 * key frames.
 */
#include <algorithm>
#include <limits>

#include "media/box_reader.hpp"

namespace media {
namespace {

constexpr std::int64_t i64_max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t i64_min = std::numeric_limits<std::int64_t>::min();

std::int64_t saturate(__int128 v) {
    return v > i64_max ? i64_max : v < i64_min ? i64_min : static_cast<std::int64_t>(v);
}

base::Time media_duration(const BoxTrack& t) {
    if (t.media_timescale == 0) return {};
    // Clamped while still unsigned, since a duration of all ones would turn negative as a signed
    // value.
    return base::Time::normalize(std::min<std::uint64_t>(t.media_duration, i64_max),
                                 t.media_timescale);
}

}  // namespace

std::uint16_t rotation_from_matrix(const std::array<std::int32_t, 9>& m) {
    // 1.0 in 16.16 fixed point. Only exact turns match: b = 1.0 with c = -1.0 gives 90, while
    // scaled or skewed matrices give 0.
    constexpr std::int32_t one = 0x10000;
    const std::int32_t a = m[0], b = m[1], c = m[3], d = m[4];
    if (a != 0) return a == -one && d == -one && b == 0 && c == 0 ? 180 : 0;
    if (d != 0) return 0;
    if (b == -one && c == one) return 270;
    if (b == one && c == -one) return 90;
    return 0;
}

VideoTrackInfo video_track_from_boxes(const BoxTrack& t) {
    VideoTrackInfo v;
    const SampleTableRate rate = frame_rate_from_sample_table(t.media_timescale, t.time_to_sample);
    v.frame_rate = rate.frame_rate;
    v.cadence = rate.cadence;
    v.codec = VideoCodec::from_fourcc(t.sample_format);
    v.width = t.width;
    v.height = t.height;
    v.pixel_aspect = t.pixel_aspect.value_or(PixelAspect{});
    v.duration = media_duration(t);
    v.colour = t.colour.value_or(ColourInfo{});
    v.track_id = t.track_id;
    v.frame_count = t.sample_count;
    v.has_alpha = t.depth == std::uint16_t{32};
    v.rotation = rotation_from_matrix(t.matrix);
    return v;
}

AudioTrackInfo audio_track_from_boxes(const BoxTrack& t) {
    AudioTrackInfo a;
    a.codec = AudioCodec::from_fourcc(t.sample_format);
    a.track_id = t.track_id;
    a.channels = t.channels;
    a.sample_rate = t.sample_rate;
    a.duration = media_duration(t);
    a.language = t.language;
    return a;
}

std::vector<base::Time> keyframe_times(const BoxTrack& t) {
    if (t.media_timescale == 0) return {};
    std::uint64_t total = 0;
    for (const SampleRun& e : t.time_to_sample) {
        total += e.count;
        // Decided before any allocation. Past the cap the result is empty, not a partial list.
        if (total > 20000000) return {};
    }
    // a table may declare more samples than the track holds
    const std::uint64_t samples = std::min<std::uint64_t>(total, t.sample_count);
    std::vector<std::int64_t> times;
    times.reserve(samples);
    std::int64_t now = 0;
    for (const SampleRun& e : t.time_to_sample) {
        // Runs expand to decode times: {3, 100} then {1, 50} gives 0, 100, 200, 300.
        for (std::uint32_t i = 0; i < e.count && times.size() < samples; ++i) {
            times.push_back(now);
            now = saturate(__int128{now} + e.delta);
        }
    }
    std::size_t at = 0;
    // Offsets apply in decode order; samples beyond the table's end keep their decode time.
    for (const auto& [count, offset] : t.composition_offsets) {
        for (std::uint32_t i = 0; i < count && at < times.size(); ++i, ++at)
            times[at] = saturate(__int128{times[at]} + offset);
        if (at >= times.size()) break;
    }
    // Moves the edit's start to 0, so earlier samples get negative times.
    for (std::int64_t& time : times) time = saturate(__int128{time} - t.media_start);

    std::vector<base::Time> out;
    const auto add = [&](std::int64_t time) {
        out.push_back(base::Time::normalize(time, t.media_timescale));
    };
    if (!t.sync_samples) {
        for (std::int64_t time : times) add(time);
    } else {
        // Sample numbers count from 1; 0 and numbers past the last sample are dropped.
        for (std::uint32_t number : *t.sync_samples)
            if (number >= 1 && number <= times.size()) add(times[number - 1]);
    }
    // Composition offsets can put display times out of decode order.
    base::sort_times(out);
    return out;
}

}  // namespace media
