#pragma once
// A sequence: its picture and sound formats, tracks, markers, captions and in/out range.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/json_value.hpp"
#include "base/time.hpp"
#include "document/frame_rate.hpp"
#include "document/json_form.hpp"
#include "document/shared.hpp"
#include "document/track.hpp"

namespace document {

struct VideoFormat {
    uint32_t width = 0;
    uint32_t height = 0;
    FrameRate rate;
    // Timecodes use drop-frame numbering where the rate allows it.
    bool drop_frame = false;
    // Numerator and denominator of the pixel aspect ratio.
    std::array<uint32_t, 2> pixel_aspect{1, 1};

    friend bool operator==(const VideoFormat&, const VideoFormat&) = default;
};

struct AudioFormat {
    uint32_t sample_rate = 48000;
    uint32_t channels = 2;

    friend bool operator==(const AudioFormat&, const AudioFormat&) = default;
};

struct Marker {
    uint64_t id = 0;
    base::Time time;
    // 0 for a point marker.
    base::Time duration;
    std::string name;
    std::string note;
    // Free text, stored unchanged.
    std::optional<std::string> color;

    bool eq(const Marker& other) const { return *this == other; }
    friend bool operator==(const Marker&, const Marker&) = default;
};

struct Caption {
    base::Time start;
    base::Time end;
    std::string text;
    std::optional<std::string> speaker;

    bool eq(const Caption& other) const { return *this == other; }
    friend bool operator==(const Caption&, const Caption&) = default;
};

struct Project;

using TrackList = SharedList<Track>;
using MarkerList = SharedList<Marker>;
using CaptionList = SharedList<Caption>;

struct Sequence {
    uint64_t id = 0;
    std::string name;
    VideoFormat video;
    AudioFormat audio;
    // The frame number at which the timecode starts.
    int64_t start_frame = 0;
    TrackList video_tracks = share_list<Track>();
    TrackList audio_tracks = share_list<Track>();
    MarkerList markers = share_list<Marker>();
    CaptionList captions = share_list<Caption>();
    std::optional<base::TimeRange> in_out;
    // Unknown keys of the stored object, among them "caption_style" and "transcript".
    base::JsonObject extras;

    // 48000 Hz stereo, start frame 0, four new empty lists, no range, no extras.
    static Sequence create(uint64_t id, std::string name, VideoFormat video);
    // The same with the video tracks V1 and V2 and the audio tracks A1 (dialogue) and A2
    // (music), taking the counter's next four ids.
    static Sequence with_default_tracks(uint64_t id, uint64_t& counter, std::string name, VideoFormat video);
    // Puts a point marker with a fresh id into the active sequence, after every marker at or
    // before `time`; nothing when no sequence is active.
    static std::optional<uint64_t> add_marker(Project& project, base::Time time, std::string name);

    // The latest track end over the video tracks, then the audio tracks; 0 without clips.
    static base::Time duration(const TrackList& video_tracks, const TrackList& audio_tracks);

    // Field by field; the same shared lists or records are equal without looking inside, and
    // the extras compare as maps.
    bool eq(const Sequence& other) const;
};

// A copy sharing the four lists; the name and extras are copied.
inline Sequence clone_sequence(const Sequence& sequence) {
    return sequence;
}

// Plain copies of the captions, in order.
std::vector<Caption> collect_captions(const std::vector<Shared<Caption>>& captions);

// Each caption made a shared record, in order, in a new shared list.
CaptionList captions_to_shared_list(std::vector<Caption> captions);

// Stable sort by start, then by end, compared exactly.
void sort_spans(std::vector<Caption>& captions);

ReadResult<Sequence> read_sequence(const base::JsonValue& v);
base::JsonValue write_sequence(const Sequence& sequence);
// An array of tracks, each made a shared record, in a new shared list.
ReadResult<TrackList> read_track_list(const base::JsonValue& v);

ReadResult<VideoFormat> read_video_format(const base::JsonValue& v);
ReadResult<AudioFormat> read_audio_format(const base::JsonValue& v);
ReadResult<Marker> read_marker(const base::JsonValue& v);
ReadResult<Caption> read_caption(const base::JsonValue& v);
ReadResult<base::TimeRange> read_time_range(const base::JsonValue& v);

}  // namespace document
