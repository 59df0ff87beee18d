#pragma once
// The timecode burn-in: hours, minutes, seconds and frames as seven-segment digits with a
// one-pixel soft edge, separated by colons, on a plate darkened to 40 % over the layer. No font:
// every digit is a set of axis-aligned bars.

#include <array>

#include "raster/cpu_effect_dispatch.hpp"

namespace raster {

// Row 0 = (plate x0, plate y0, digit height h, character width cw), the corner in whole pixels;
// row 1 = the colour (premultiplied linear); rows 2 and 3 = the eight digits, tens and ones of
// hours, minutes, seconds and frames. The rate is fps rounded and held to 1 .. 240, the count
// floor(rate x time + 0.000001) (a time that is not finite or not above 0 counts as 0), hours
// shown modulo 100 and frame numbers modulo 100; h = max(size x scale, 4), cw = 0.6 h, and the
// plate (9.5 cw by h) is centred on the position.
using TimecodeRows = std::array<Row4, 4>;
TimecodeRows timecode_rows(const TimecodeEffect& effect, const EffectPlacement& placement);

// The plate's width without its padding: eight digit cells and three half-width colon cells.
float timecode_plate_width(const TimecodeRows& rows);

// The ink coverage (0 .. 1) of the pixel centre (x, y): the most any lit bar of the cell under
// x covers it.
float timecode_ink(const TimecodeRows& rows, float x, float y);

template <>
struct CpuKernel<TimecodeEffect> {
    static void apply(const TimecodeEffect& effect, PictureData& picture,
                      const EffectPlacement& placement);
};

}  // namespace raster
