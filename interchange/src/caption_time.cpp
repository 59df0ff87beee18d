/*
 * Reads a caption's clock time into an exact base::Time at thousandths of a second, and writes one
 * back rounded to the nearest millisecond. Both the SubRip comma and the WebVTT point are taken
 * when reading, while the caller picks the separator when writing.
 */
#include "interchange/caption_time.hpp"

#include <cstdint>
#include <limits>

#include "base/utf8.hpp"

namespace interchange {
namespace {

// One to `most` ASCII digits.
std::optional<std::int64_t> digits(std::string_view text, std::size_t most) {
    // The length bound also keeps the sum below from overflowing.
    if (text.empty() || text.size() > most) return std::nullopt;
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

void append_padded(std::string& out, std::int64_t value, std::size_t width) {
    const std::string text = std::to_string(value);
    if (text.size() < width) out.append(width - text.size(), '0');
    out += text;
}

}  // namespace

std::optional<base::Time> parse_caption_time(std::string_view text) {
    text = base::trim_white_space(text);
    std::string_view clock = text;
    std::int64_t fraction = 0;
    std::size_t fraction_digits = 0;
    // The last comma or point starts the fraction, which must then have one to three digits;
    // "00:01." is refused.
    if (const std::size_t mark = text.find_last_of(",."); mark != std::string_view::npos) {
        const auto value = digits(text.substr(mark + 1), 3);
        if (!value) return std::nullopt;
        fraction = *value;
        fraction_digits = text.size() - mark - 1;
        clock = text.substr(0, mark);
    }
    std::int64_t fields[3];
    std::size_t count = 0;
    while (true) {
        const std::size_t colon = clock.find(':');
        // A fourth field is refused before it could be stored past the array.
        if (count == 3) return std::nullopt;
        const auto value = digits(clock.substr(0, colon), 3);
        if (!value) return std::nullopt;
        fields[count++] = *value;
        if (colon == std::string_view::npos) break;
        clock.remove_prefix(colon + 1);
    }
    // Hours may be missing, minutes may not: "01:05" is 65 seconds, "65" alone is refused.
    if (count < 2) return std::nullopt;
    const std::int64_t hours = count == 3 ? fields[0] : 0;
    const std::int64_t minutes = fields[count - 2];
    const std::int64_t seconds = fields[count - 1];
    if (minutes >= 60 || seconds >= 60) return std::nullopt;
    const std::int64_t total = hours * 3600 + minutes * 60 + seconds;
    // 360000 seconds is 100 hours. The fraction is not part of the test, so "100:00:00.999" still
    // reads.
    if (total > 360000) return std::nullopt;
    std::int64_t millis = fraction;
    // Scales a short fraction to thousandths: ".5" becomes 500 and ".05" becomes 50.
    for (std::size_t i = fraction_digits; i < 3 && fraction_digits > 0; ++i) millis *= 10;
    return base::Time::normalize(total * 1000 + millis, 1000);
}

std::string format_caption_time(base::Time time, char separator) {
    std::int64_t ms = 0;
    // Zero and negative times are written as 00:00:00 with no milliseconds.
    if (time.num > 0) {
        // floor(t * 1000 + 1/2) = floor((2000 num + den) / (2 den))
        const __int128 rounded =
            (__int128{time.num} * 2000 + time.den) / (__int128{time.den} * 2);
        // The sum is done in 128 bits because the numerator times 2000 can pass 64 bits; the
        // result is then capped to fit.
        constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
        ms = rounded > max ? max : static_cast<std::int64_t>(rounded);
    }
    std::string out;
    // Hours are not wrapped and grow past two digits when needed.
    append_padded(out, ms / 3600000, 2);
    out += ':';
    append_padded(out, ms / 60000 % 60, 2);
    out += ':';
    append_padded(out, ms / 1000 % 60, 2);
    out += separator;
    append_padded(out, ms % 1000, 3);
    return out;
}

}  // namespace interchange
