/*
 * Converts between frame counts and hh:mm:ss:ff timecodes, with or without drop-frame numbering,
 * and writes frame rates. `numbering` turns a rate into whole frames per timecode second plus the
 * numbers to skip, and both directions build on it. Drop-frame skips numbers, not frames: the
 * first few of each minute are left out except in minutes divisible by ten. Parsing subtracts the
 * skipped numbers and formatting adds them back, so the two must change together.
 */
#include "base/timecode.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "base/utf8.hpp"

namespace base {
namespace {

using u128 = unsigned __int128;

struct Numbering {
    uint64_t fps;   // frames in a timecode second
    uint64_t drop;  // numbers skipped at the start of most minutes; 0 without drop-frame numbering
};

// Rounds the rate to whole frames: 30000/1001 gives 30. A zero denominator yields NaN for 0/0,
// which becomes 1, or infinity, which is cut to the largest 32-bit value. The result is at least
// 1, so callers can divide by it.
uint64_t timebase(uint32_t rate_num, uint32_t rate_den) {
    const double quotient = std::round(static_cast<double>(rate_num) / rate_den);
    if (std::isnan(quotient) || quotient < 1) return 1;
    return quotient > 4294967295.0 ? 4294967295 : static_cast<uint64_t>(quotient);
}

// Holds for 30000/1001 and its multiples such as 60000/1001.
bool can_drop_frames(uint32_t rate_num, uint32_t rate_den) {
    return rate_den == 1001 && rate_num % 30000 == 0;
}

Numbering numbering(uint32_t rate_num, uint32_t rate_den, bool drop_frame) {
    const uint64_t fps = timebase(rate_num, rate_den);
    // Two numbers are skipped per 30 frames, so 30 gives 2 and 60 gives 4.
    return {fps, drop_frame ? 2 * (fps / 30) : 0};
}

// Appends `value` zero-padded to at least `width` digits.
char* put(char* out, u128 value, int width) {
    // The largest 128-bit value has 39 digits.
    char digits[40];
    char* end = digits + sizeof digits;
    char* p = end;
    do {
        *--p = static_cast<char>('0' + static_cast<unsigned>(value % 10));
        value /= 10;
    } while (value != 0);
    // The width is a minimum: 7 becomes "07", while 123 keeps its three digits.
    for (int n = static_cast<int>(end - p); n < width; ++n) *out++ = '0';
    for (; p != end; ++p) *out++ = *p;
    return out;
}

}  // namespace

std::expected<int64_t, TimecodeError> parse_timecode(std::string_view text, uint32_t rate_num,
                                                     uint32_t rate_den, bool drop_frame) {
    std::string_view s = trim_white_space(text);
    if (s.empty()) return std::unexpected(TimecodeError::Malformed);
    const bool negative = s.front() == '-';
    if (negative || s.front() == '+') s.remove_prefix(1);
    if (s.empty() || s.size() > 16) return std::unexpected(TimecodeError::Malformed);

    // fields from the left; fewer than four are the trailing ones (hh, mm, ss, ff)
    std::array<uint64_t, 4> read{};
    std::size_t count = 0;
    bool semicolon = false;
    // The bound includes the end of the text, so a trailing separator yields one more, empty field
    // and "10:" is malformed.
    for (std::size_t begin = 0; begin <= s.size();) {
        std::size_t end = s.find_first_of(":;,.", begin);
        if (end == std::string_view::npos) end = s.size();
        const std::string_view field = s.substr(begin, end - begin);
        // At most four digits per field keep the value at 9999 or less, so it needs no overflow
        // test.
        if (count == read.size() || field.empty() || field.size() > 4) {
            return std::unexpected(TimecodeError::Malformed);
        }
        uint64_t value = 0;
        for (const char c : field) {
            if (c < '0' || c > '9') return std::unexpected(TimecodeError::Malformed);
            value = value * 10 + static_cast<unsigned>(c - '0');
        }
        read[count++] = value;
        // The four separators are interchangeable, except that a semicolon anywhere asks for
        // drop-frame numbering.
        if (end < s.size() && s[end] == ';') semicolon = true;
        begin = end + 1;
    }
    std::array<uint64_t, 4> fields{};
    // Lines the fields up on the right: "1:02" becomes 0, 0, 1, 2, which is one second and two
    // frames.
    std::copy_n(read.begin(), count, fields.end() - count);
    const auto [hh, mm, ss, ff] = fields;

    // A semicolon at a rate without drop-frame is an error, whereas the `drop_frame` argument is
    // quietly ignored there.
    if (semicolon && !can_drop_frames(rate_num, rate_den)) {
        return std::unexpected(TimecodeError::NotDropFrameRate);
    }
    const auto [fps, drop] =
        numbering(rate_num, rate_den, semicolon || (drop_frame && can_drop_frames(rate_num, rate_den)));
    if (hh > 99 || mm > 59 || ss > 59 || ff >= fps) return std::unexpected(TimecodeError::OutOfRange);
    // These numbers don't exist: at 30 frames, 00:01:00;00 and ;01 are refused, but 00:10:00;00 is
    // valid. With `drop` 0 the test never holds.
    if (ss == 0 && mm % 10 != 0 && ff < drop) return std::unexpected(TimecodeError::DroppedNumber);

    const uint64_t minutes = hh * 60 + mm;
    // Takes off the skipped numbers, one group per minute less those of every tenth. At 30 frames,
    // 00:01:00;02 is 1802 - 2 * (1 - 0) = 1800.
    const auto frames =
        static_cast<int64_t>(fps * (minutes * 60 + ss) + ff - drop * (minutes - minutes / 10));
    return negative ? -frames : frames;
}

std::string format_timecode(int64_t frames, uint32_t rate_num, uint32_t rate_den, bool drop_frame) {
    const bool dropping = drop_frame && can_drop_frames(rate_num, rate_den);
    const auto [fps, drop] = numbering(rate_num, rate_den, dropping);
    // The smallest int64 has no positive counterpart, so the largest int64 stands in for its
    // magnitude.
    u128 n = frames == std::numeric_limits<int64_t>::min()
                 ? u128(std::numeric_limits<int64_t>::max())
                 : u128(frames < 0 ? -frames : frames);
    if (dropping) {
        // frame count to display number: add back the numbers skipped before it
        const u128 ten_minutes = fps * 600 - 9 * drop;
        // At 30 frames a ten-minute block holds 18000 - 18 = 17982 frames, and nine of its minutes
        // skip numbers.
        const u128 blocks = n / ten_minutes;
        const u128 rest = n % ten_minutes;
        n += 9 * drop * blocks;
        // The first minute of a block is `drop` frames longer than the others, hence the
        // subtraction, and the test keeps it from wrapping. Frame 1799 adds nothing and shows
        // 00:00:59;29. Frame 1800 gives 1798 / 1798 = 1, becomes 1802 and shows 00:01:00;02.
        if (rest > drop) n += drop * ((rest - drop) / (fps * 60 - drop));
    }
    const u128 secs = n / fps;
    const u128 hours = secs / 3600;

    char buffer[64];
    char* out = buffer;
    if (frames < 0) *out++ = '-';
    // The cap limits the hours to ten digits, which keeps the text well within the buffer.
    out = put(out, hours > 4294967295u ? 4294967295u : hours, 2);
    *out++ = ':';
    out = put(out, secs / 60 % 60, 2);
    *out++ = ':';
    out = put(out, secs % 60, 2);
    *out++ = dropping ? ';' : ':';
    out = put(out, n % fps, 2);
    return std::string(buffer, out);
}

std::string format_frame_rate(uint32_t rate_num, uint32_t rate_den) {
    char buffer[32];
    char* end = buffer;
    // Whole rates need no division, and a zero denominator is written out, as in "25/0".
    if (rate_den == 1 || rate_den == 0) {
        end = std::to_chars(buffer, buffer + sizeof buffer, rate_num).ptr;
        if (rate_den == 0) {
            *end++ = '/';
            *end++ = '0';
        }
        return std::string(buffer, end);
    }
    const double rate = static_cast<double>(rate_num) / rate_den;
    // Three decimals are always written, so stripping zeros stops at the dot at the latest:
    // 30000/1001 gives "29.970", then "29.97", and a quotient of 30 gives "30.000", then "30", not
    // "3".
    end = std::to_chars(buffer, buffer + sizeof buffer, rate, std::chars_format::fixed, 3).ptr;
    while (end[-1] == '0') --end;
    if (end[-1] == '.') --end;
    return std::string(buffer, end);
}

}  // namespace base
