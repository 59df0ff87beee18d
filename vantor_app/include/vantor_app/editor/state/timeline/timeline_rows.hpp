#pragma once
// The row layout of the timeline, shared by its drawing, its track headers and its hit tests:
// the captions row when shown, the video tracks from the last to the first, then the audio
// tracks in order, stacked without gaps.

#include <cstdint>
#include <vector>

#include "document/sequence.hpp"

namespace vantor_app::editor {

enum class TimelineRowKind : std::uint8_t { Captions, Track };

struct TimelineRow {
    TimelineRowKind kind = TimelineRowKind::Track;
    bool is_audio = false;
    // The track's index among the tracks of its kind.
    std::uint64_t index = 0;
    std::uint64_t track_id = 0;
    // From the top of the rows, before vertical scrolling.
    float top = 0;
    float height = 0;

    friend bool operator==(const TimelineRow&, const TimelineRow&) = default;
};

struct TimelineRows {
    std::vector<TimelineRow> rows;
    // The bottom of the last row.
    float total_height = 0;
};

inline constexpr float captions_row_height = 40;
inline constexpr float video_row_height = 60;
inline constexpr float audio_row_height = 52;
// The track header column left of the clip area, and the ruler band above the rows.
inline constexpr float track_header_width = 216;
inline constexpr float timeline_ruler_height = 30;
// The zoom's range in pixels per second.
inline constexpr double timeline_min_zoom = 0.5;
inline constexpr double timeline_max_zoom = 2000;

TimelineRows timeline_rows(const document::TrackList& video_tracks,
                           const document::TrackList& audio_tracks, bool show_captions);

}  // namespace vantor_app::editor
