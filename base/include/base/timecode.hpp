#pragma once
// SMPTE-style timecode text (HH:MM:SS:FF, drop-frame HH:MM:SS;FF) and frame-rate text.
//
// The timebase of a rate is rate_num / rate_den rounded to the nearest integer (halves away from
// zero) and clamped to 1 ... 4294967295: n/0 has the largest timebase, 0/0 the timebase 1. A rate
// can drop frames when rate_den is 1001 and rate_num a multiple of 30000; drop-frame numbering
// then skips the numbers 0 ... 2 * (timebase / 30) - 1 at the start of every minute that is not a
// multiple of ten.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace base {

enum class TimecodeError : uint8_t {
    Malformed,         // not the timecode shape
    OutOfRange,        // a field too large for its place or for the frame rate
    DroppedNumber,     // a number that drop-frame numbering skips
    NotDropFrameRate,  // ";" at a rate without drop-frame numbering
};

// Reads [+|-][[[HH:]MM:]SS:]FF (white space around it allowed; any of ":" ";" "," "." between
// fields, at most four digits each, at most 16 bytes after the sign) into a signed frame count.
// A ";" anywhere asks for drop-frame numbering; without one, drop_frame decides where the rate
// can drop frames.
std::expected<int64_t, TimecodeError> parse_timecode(std::string_view text, uint32_t rate_num,
                                                     uint32_t rate_den, bool drop_frame);

// The timecode of a frame count: "-" before negative counts, hours with at least two digits (not
// wrapped at 24), ";" before the frames under drop-frame numbering (drop_frame set and a rate
// that can drop frames), frames with at least two digits.
std::string format_timecode(int64_t frames, uint32_t rate_num, uint32_t rate_den, bool drop_frame);

// The rate in frames a second: the numerator's digits over 1, else the quotient with at most
// three decimals and no trailing zeros ("29.97", "23.976", "25"). A denominator of 0 has no
// quotient and gives the fraction itself ("25/0", "0/0").
std::string format_frame_rate(uint32_t rate_num, uint32_t rate_den);

}  // namespace base
