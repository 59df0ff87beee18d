#pragma once
// What the monitor shows as numbers and bars: where the picture sits in its area, the level
// meter's fill and colour, the frame-rate read-out and the frame count of a timecode. Pure.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "audio/playback/playback_tick.hpp"
#include "base/time.hpp"
#include "document/frame_rate.hpp"

namespace vantor_app::editor::monitor {

// A rectangle relative to its area's top-left corner.
struct PictureRect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    friend bool operator==(const PictureRect&, const PictureRect&) = default;
};

// A frame of width x height (each at least 1) scaled to fit the area less 12 on every side
// (each available side at least 1), aspect kept, centred. The canvas's GPU draw places it
// alike in device pixels.
PictureRect fit_picture(std::uint32_t width, std::uint32_t height, float area_width,
                        float area_height);

enum class MeterColour : std::uint8_t { Positive, Warning, Danger };

struct MeterFill {
    float fraction = 0;  // 0 ... 1 over -60 ... 0 dB
    MeterColour colour = MeterColour::Positive;
};

// Danger above a fill of 0.97, warning above 0.85, else positive.
MeterColour meter_colour(float fraction);

// A linear peak as dB (floored at -120), drawn from -60 dB (empty) to 0 dB (full).
MeterFill meter_fill(float peak);

// Frames shown over the last second while playing ((entries - 1) / their span, with at least
// two entries over a positive span), else the sequence's rate.
double shown_frame_rate(std::span<const audio::Instant> shown, bool playing,
                        document::FrameRate rate);

// Adds the time a frame was shown and keeps only the times of the last second before it.
void note_shown_frame(std::vector<audio::Instant>& shown, audio::Instant now);

// "25.000 fps".
std::string fps_text(double rate);

// The frame that holds t at `rate`: floor(t x rate), saturated to 64 bits.
std::int64_t timecode_frame(base::Time t, document::FrameRate rate);

}  // namespace vantor_app::editor::monitor
