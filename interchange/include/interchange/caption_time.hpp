#pragma once
// Timestamps of SubRip and WebVTT cues.

#include <optional>
#include <string>
#include <string_view>

#include "base/time.hpp"

namespace interchange {

// "[hours:]minutes:seconds[,fraction]" or with "." before the fraction, after white space is
// trimmed: each clock field one to three ASCII digits without a sign, minutes and seconds below
// 60, at most 360000 whole seconds; the fraction one to three digits (tenths, hundredths or
// thousandths). "00:01:02,500", "01:02.5" and "0:059:059" read; "00:00:01,", "61:00" and
// "5.000" do not.
std::optional<base::Time> parse_caption_time(std::string_view text);

// "HH:MM:SS" with at least two digits of hours, `separator`, then three digits of milliseconds:
// the time to the nearest millisecond, a half going up, exactly; negative times as 0, times
// past the largest 64-bit count of milliseconds as that count.
std::string format_caption_time(base::Time time, char separator);

}  // namespace interchange
