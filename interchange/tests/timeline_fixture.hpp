#pragma once
// Projects for the timeline file tests: one fixture sequence that touches what each format can
// and cannot hold, random sequences, and the facts of a sequence that a format carries.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "base/time.hpp"
#include "document/clip.hpp"
#include "document/project.hpp"
#include "document/sequence.hpp"
#include "interchange_samples.hpp"

namespace interchange::test {

// A file of the samples of other tools.
inline std::filesystem::path sample(const std::string& name) {
    return interchange_samples / name;
}

inline const document::Sequence& active_sequence(const document::Project& project) {
    for (const auto& s : *project.timeline.sequences)
        if (s->id == project.active) return *s;
    return *project.timeline.sequences->back();
}

inline const document::MediaItem* media_item(const document::Project& project, std::uint64_t id) {
    for (const auto& item : *project.timeline.media)
        if (item->id == id) return item.get();
    return nullptr;
}

// Frames of a rate as times.
struct Frames {
    document::FrameRate rate;
    base::Time operator()(std::int64_t f) const {
        return base::frames_to_time(rate.num, rate.den, f);
    }
};

// Two video and two audio tracks at 30000/1001 drop frame from frame 108000, 44100 Hz: V1 holds
// a clip linked with one on A1, a clip behind a cross dissolve, a reversed clip at 2x and a
// clip whose media item is gone behind a dip to black; V2 a title and a disabled clip; A2
// music; two markers with notes.
document::Project fixture_project();

// A project whose one sequence, named `name`, is 640 x 360 at the rate and whose one media item
// has the id 100 and the name "a".
document::Project one_item_project(std::string name, document::FrameRate rate,
                                   std::filesystem::path path, base::Time duration,
                                   std::uint32_t audio_channels = 0);

// A random sequence made active in a project of its own: clips with gaps on up to three video
// and five audio tracks, of media items at absolute paths, on the frames of one of the rates
// 24, 25, 30, 50, 23.976, 29.97 and 59.94 (drop frame or not); some at other speeds, some
// reversed, cross dissolves at some video cuts, markers. Times are whole frames.
document::Project random_project(std::uint32_t seed);
// The same with about `clips` clips in all, spread over the tracks, a video clip and the audio
// clip beside it sometimes linked.
document::Project random_project(std::uint32_t seed, std::size_t clips);

// What a format may carry of one clip, its start in frames of the sequence's rate counted from
// the sequence's start frame.
struct ClipFact {
    document::TrackKind kind = document::TrackKind::Video;
    std::size_t track = 0;
    std::int64_t start = 0;
    std::int64_t duration = 0;
    std::int64_t source_in = 0;
    // The media item's path, "" for other sources.
    std::string path;
    double ratio = 1;
    bool reverse = false;

    friend bool operator==(const ClipFact&, const ClipFact&) = default;
};

inline void PrintTo(const ClipFact& c, std::ostream* out) {
    *out << (c.kind == document::TrackKind::Video ? "V" : "A") << c.track + 1 << " @" << c.start
         << " +" << c.duration << " in " << c.source_in << " " << c.path << " x" << c.ratio
         << (c.reverse ? " rev" : "");
}

struct FactFilter {
    std::size_t video_tracks = 1000;
    std::size_t audio_tracks = 1000;
    bool enabled_only = false;
    bool media_only = false;
};

// The clips of the active sequence, track by track, in start order.
std::vector<ClipFact> clip_facts(const document::Project& project, FactFilter filter = {});

// The number of clips on each track, in track order.
inline std::vector<std::size_t> clips_per_track(const document::TrackList& tracks) {
    std::vector<std::size_t> counts;
    for (const auto& t : *tracks) counts.push_back(t->clips.size());
    return counts;
}

}  // namespace interchange::test
