/*
 * Draws a running time as seven-bar digits on a darkened plate. timecode_rows does the work that
 * is the same for the whole picture, packing the place, colour and eight digits into four rows of
 * floats. timecode_ink needs only those rows and a pixel centre to give the coverage there. The
 * kernel darkens each plate pixel first and then blends the ink over it.
 */
#include "raster/generate/timecode.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/timecode.hpp"
#include "raster/rounding.hpp"
#include "raster/row_loop.hpp"

namespace raster {
namespace {

// Bars a .. g of the digits 0 .. 9, bit 0 for a.
constexpr int segments[10] = {63, 6, 91, 79, 102, 109, 125, 7, 127, 111};

// The coverage of a bar (left, top, right, bottom) at the centre (x, y): a one-pixel ramp inside
// each edge.
float bar(float x, float y, float left, float top, float right, float bottom) {
    // A centre on an edge gets 0.5 and one half a pixel further in gets 1. The product of the two
    // directions softens the corners as well.
    return std::clamp(std::min(x - left + 0.5f, right - x + 0.5f), 0.0f, 1.0f) *
           std::clamp(std::min(y - top + 0.5f, bottom - y + 0.5f), 0.0f, 1.0f);
}

// The last two decimal digits of a field of "HH:MM:SS:FF" (the frame field may have three).
std::array<float, 2> last_two(const std::string& text, std::size_t begin, std::size_t end) {
    // Positions outside the field read as 0, so a one-character field gets a leading zero. For an
    // end below 2 the unsigned subtraction wraps to a huge position, which fails the same test.
    const auto digit = [&](std::size_t at) {
        return at >= begin && at < end ? static_cast<float>(text[at] - '0') : 0.0f;
    };
    return {digit(end - 2), digit(end - 1)};
}

}  // namespace

TimecodeRows timecode_rows(const TimecodeEffect& e, const EffectPlacement& placement) {
    const std::int64_t rate = std::clamp<std::int64_t>(round_to<std::int64_t>(e.fps), 1, 240);
    const double t = std::isfinite(e.time) && e.time > 0 ? e.time : 0.0;
    // The small addend keeps a product just under a whole number on its frame: 2.9999999 counts as
    // 3, not 2.
    const auto frames =
        saturate_to<std::uint64_t>(std::floor(static_cast<double>(rate) * t + 0.000001));
    // below 100 hours, where the hours have two digits
    const std::uint64_t shown = frames % (static_cast<std::uint64_t>(rate) * 360000u);
    const std::string text = base::format_timecode(static_cast<std::int64_t>(shown),
                                                   static_cast<std::uint32_t>(rate), 1, false);
    // Each field runs up to the next colon, the last one to the end of the text, so "01:02:03:04"
    // gives 0 1 0 2 0 3 0 4.
    std::array<float, 8> digits{};
    std::size_t begin = 0;
    for (int field = 0; field < 4; ++field) {
        const std::size_t end = field < 3 ? text.find(':', begin) : text.size();
        const auto two = last_two(text, begin, end);
        digits[2 * field] = two[0];
        digits[2 * field + 1] = two[1];
        begin = end + 1;
    }
    // fmax passes over a NaN, so a NaN size also ends at the minimum height of 4.
    const float h =
        std::fmax(static_cast<float>(static_cast<double>(e.size) * placement.scale), 4.0f);
    const float cw = 0.6f * h;
    TimecodeRows rows{};
    // The cell width has to be stored before the plate width is asked for, which reads it from
    // here; left and top follow once that width is known.
    rows[0] = {0, 0, h, cw};
    const float width = timecode_plate_width(rows);
    const Point2f centre = picture_point(placement, {e.position[0], e.position[1]});
    rows[0][0] = std::round(centre[0] - width * 0.5f);
    rows[0][1] = std::round(centre[1] - h * 0.5f);
    rows[1] = e.color;
    rows[2] = {digits[0], digits[1], digits[2], digits[3]};
    rows[3] = {digits[4], digits[5], digits[6], digits[7]};
    return rows;
}

// Eight digit cells and three colon cells of half the width, 9.5 cells in all: h = 20 gives cw =
// 12 and a width of 114. The cell walk in timecode_ink must agree with this sum.
float timecode_plate_width(const TimecodeRows& rows) {
    const float cw = rows[0][3];
    return 8.0f * cw + 1.5f * cw;
}

float timecode_ink(const TimecodeRows& rows, float x, float y) {
    const float x0 = rows[0][0], y0 = rows[0][1], h = rows[0][2], cw = rows[0][3];
    const float th = std::max(h * 0.12f, 1.0f);
    // Walks the cells until u is the offset within one. With cw = 12, an x 27 right of x0 leaves
    // 15, then 3, and stops in cell 2, a colon. Points left of x0 stay in cell 0 and points past
    // the end in cell 10, so x - u is the left edge of the cell.
    float u = x - x0;
    int cell = 0;
    for (;; ++cell) {
        const float w = cell % 3 == 2 ? 0.5f * cw : cw;
        if (u < w || cell == 10) break;
        u -= w;
    }
    if (cell % 3 == 2) {
        const float mx = x - u + (0.5f * cw) / 2.0f;
        const float t = th / 2.0f;
        float ink = 0;
        for (const float c : {y0 + 0.3f * h, y0 + 0.7f * h})
            ink = std::max(ink, bar(x, y, mx - t, c - t, mx + t, c + t));
        return ink;
    }
    // Leaves out the colons passed so far: cell 3 is digit 2 and cell 10 is digit 7, the last
    // value of rows[3].
    const int index = cell - cell / 3;
    const float value = rows[2 + index / 4][index % 4];
    const int digit = std::clamp(saturate_to<int>(value), 0, 9);
    const float left = x - u + 0.12f * cw, right = left + 0.76f * cw;
    const float top = y0, mid = y0 + h / 2.0f, bottom = y0 + h;
    const float bars[7][4] = {
        {left, top, right, top + th},                     // a
        {right - th, top, right, mid},                    // b
        {right - th, mid, right, bottom},                 // c
        {left, bottom - th, right, bottom},               // d
        {left, mid, left + th, bottom},                   // e
        {left, top, left + th, mid},                      // f
        {left, mid - th / 2.0f, right, mid + th / 2.0f},  // g
    };
    // The bars overlap where they meet, so the largest coverage is taken; a sum would exceed 1 at
    // the joins.
    float ink = 0;
    for (int s = 0; s < 7; ++s)
        if (segments[digit] & (1 << s))
            ink = std::max(ink, bar(x, y, bars[s][0], bars[s][1], bars[s][2], bars[s][3]));
    return ink;
}

void CpuKernel<TimecodeEffect>::apply(const TimecodeEffect& effect, PictureData& picture,
                                      const EffectPlacement& placement) {
    if (picture.channels != 4) return;
    const TimecodeRows rows = timecode_rows(effect, placement);
    const float x0 = rows[0][0], y0 = rows[0][1], h = rows[0][2];
    const float pad = h * 0.15f;
    const float left = x0 - pad, top = y0 - pad;
    const float right = x0 + timecode_plate_width(rows) + pad, bottom = y0 + h + pad;
    const Rgba colour = rows[1];
    // the columns whose centres can lie on the plate
    const std::size_t first =
        std::clamp<std::int64_t>(saturate_to<std::int64_t>(std::floor(left)) - 1, 0,
                                 static_cast<std::int64_t>(picture.width));
    const std::size_t last =
        std::clamp<std::int64_t>(saturate_to<std::int64_t>(std::ceil(right)) + 1, 0,
                                 static_cast<std::int64_t>(picture.width));
    for_each_picture_row(picture, [&](std::size_t row, std::span<float> out) {
        const float y = static_cast<float>(row) + 0.5f;
        if (y < top || !(y < bottom)) return;
        for (std::size_t col = first; col < last; ++col) {
            const float x = static_cast<float>(col) + 0.5f;
            if (x < left || !(x < right)) continue;
            const float k = timecode_ink(rows, x, y);
            float* px = out.data() + 4 * col;
            // The plate is black at 0.6 opacity: an opaque white pixel becomes 0.4 in its colours
            // and keeps alpha 1. The ink then goes over that result, its colour taken as
            // premultiplied.
            for (int c = 0; c < 3; ++c) px[c] = px[c] * (1.0f - 0.6f);
            px[3] = 0.6f + px[3] * (1.0f - 0.6f);
            const float cover = 1.0f - colour[3] * k;
            for (int c = 0; c < 4; ++c) px[c] = colour[c] * k + px[c] * cover;
        }
    });
}

}  // namespace raster
