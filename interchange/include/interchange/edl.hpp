#pragma once
// CMX3600 edit decision lists: the first video track and four audio tracks of a sequence as
// straight edits, dissolves, speed lines and locators, and such a list read into a new sequence.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "base/media_error.hpp"
#include "base/media_limits.hpp"
#include "document/project.hpp"
#include "interchange/timeline_result.hpp"

namespace interchange {

// The sequence `sequence` of the list as EDL text, timecodes at its own rate, what lies past the
// last timecode a list holds left out; Invalid "no such sequence", Limit "the sequence is too
// large for this kind of file" for a list its reader would refuse under timeline_limits. The
// warnings are in the order met.
std::expected<TimelineText, base::MediaError> write_edl(const document::MediaList& media,
                                                        const document::SequenceList& sequences,
                                                        std::uint64_t sequence);

// A new sequence of the project from EDL text, every timecode read at the fallback rate (an EDL
// states none), with media items for the sources it names. The warnings are in the order met.
// A failed read adds no sequence; media items and ids drawn stay.
std::expected<TimelineRead, base::MediaError> read_edl(document::Project& project,
                                                       std::string_view text,
                                                       const base::MediaLimits& limits,
                                                       const FallbackFormat& fallback);

// Up to 8 of the text's ASCII letters, digits and "_", letters upper-cased; "AX" when none.
std::string edl_reel_name(std::string_view text);

// One accepted event line of a list, with the comments that followed it.
struct EdlEvent {
    std::uint32_t number = 0;
    std::string reel;
    std::string track;
    // Upper-cased: "C", "D", "W001".
    std::string edit;
    // Frames, 0 to 100000.
    std::int64_t transition = 0;
    std::int64_t source_in = 0;
    std::int64_t source_out = 0;
    std::int64_t record_in = 0;
    std::int64_t record_out = 0;
    std::optional<std::string> clip_name;
    std::optional<std::string> source_file;
    // The frames per second of the M2 line that follows it.
    std::optional<double> m2;
    // Source frames per record frame, negative for reverse play.
    std::optional<double> speed;
    // An M2 line of speed 0: the source in frame held for the whole event.
    bool freeze = false;
};

}  // namespace interchange
