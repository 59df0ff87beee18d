/*
 * Pure helpers turn raw playback values into what the monitor shows: where the picture sits, how
 * full a level meter is and in which colour, the frame rate, and the frame number for a timecode.
 * note_shown_frame keeps a sliding window of show times in the form that shown_frame_rate
 * measures, and fps_text formats a rate.
 */
#include "vantor_app/editor/state/monitor/readouts.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <limits>

namespace vantor_app::editor::monitor {

PictureRect fit_picture(std::uint32_t width, std::uint32_t height, float area_width,
                        float area_height) {
    const float w = float(std::max(width, 1u)), h = float(std::max(height, 1u));
    // The margin leaves 12 units free on each side along the tighter axis. In an area of 624 by
    // 424, a 1200 by 400 picture gets scale 0.5 and is shown as 600 by 200 at (12, 112).
    const float available_w = std::max(area_width - 24.0f, 1.0f);
    const float available_h = std::max(area_height - 24.0f, 1.0f);
    const float scale = std::min(available_w / w, available_h / h);
    const float shown_w = w * scale, shown_h = h * scale;
    return {(area_width - shown_w) / 2.0f, (area_height - shown_h) / 2.0f, shown_w, shown_h};
}

MeterColour meter_colour(float fraction) {
    return fraction > 0.97f   ? MeterColour::Danger
           : fraction > 0.85f ? MeterColour::Warning
                              : MeterColour::Positive;
}

MeterFill meter_fill(float peak) {
    // The lower bound keeps log10 away from zero; silence becomes -120 dB and is clamped to an
    // empty meter. A peak of 0.5 is about -6 dB, which fills 0.9 of the meter and so shows as
    // Warning.
    const double db = 20 * std::log10(std::max(double(peak), 0.000001));
    const float fraction = float(std::clamp((db + 60) / 60, 0.0, 1.0));
    return {fraction, meter_colour(fraction)};
}

double shown_frame_rate(std::span<const audio::Instant> shown, bool playing,
                        document::FrameRate rate) {
    if (playing && shown.size() >= 2 && shown.back() > shown.front()) {
        const double span = std::chrono::duration<double>(shown.back() - shown.front()).count();
        // Instants bound one interval fewer than their count: 26 of them spread over one second
        // give 25.
        return double(shown.size() - 1) / span;
    }
    return rate.den != 0 ? double(rate.num) / double(rate.den) : 0.0;
}

void note_shown_frame(std::vector<audio::Instant>& shown, audio::Instant now) {
    shown.push_back(now);
    // The instant just pushed has age zero, so the search finds at least that one and the list is
    // never emptied.
    const auto recent = std::ranges::find_if(
        shown, [&](audio::Instant t) { return now - t <= std::chrono::seconds(1); });
    shown.erase(shown.begin(), recent);
}

std::string fps_text(double rate) {
    char digits[64];
    const auto end =
        std::to_chars(digits, digits + sizeof digits, rate, std::chars_format::fixed, 3).ptr;
    return std::string(digits, end) + " fps";
}

std::int64_t timecode_frame(base::Time t, document::FrameRate rate) {
    if (rate.den == 0) return 0;
    const __int128 numerator = __int128{t.num} * rate.num;
    const __int128 denominator = __int128{t.den} * rate.den;
    __int128 frames = numerator / denominator;
    // Integer division truncates toward zero, so inexact negative results step down to the floor:
    // -1/2 s at 25 fps is -12.5 and becomes -13, not -12.
    if ((numerator % denominator != 0) && ((numerator < 0) != (denominator < 0))) --frames;
    constexpr auto lo = std::numeric_limits<std::int64_t>::min();
    constexpr auto hi = std::numeric_limits<std::int64_t>::max();
    return std::int64_t(std::clamp<__int128>(frames, lo, hi));
}

}  // namespace vantor_app::editor::monitor
