#include "covered_fill.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace platform::ui {

namespace {

// Beyond this many pixels a rectangle goes to the raster engine.
constexpr double kMostPixels = 4096;
// Rectangles up to this many columns wide reckon the colours of their whole rows once.
constexpr int kWidestKept = 64;

// The four premultiplied channels times a / 255, rounded: spread to 16-bit lanes of one word
// (blue, red, green, alpha from the bottom up), multiplied at once, and gathered again.
std::uint32_t times(std::uint32_t pixel, std::uint32_t a) {
    constexpr std::uint64_t lanes = 0x00ff00ff00ff00ffull;
    std::uint64_t v = ((std::uint64_t(pixel) << 24) | pixel) & lanes;
    v = v * a + 0x0080008000800080ull;
    v = ((v + ((v >> 8) & lanes)) >> 8) & lanes;
    return std::uint32_t(v | (v >> 24));
}

// The share of the pixel [i, i + 1) inside [from, to).
float overlap(int i, float from, float to) { return std::min(to, float(i) + 1) - std::max(from, float(i)); }

}  // namespace

bool fill_covered(QImage& image, const QRectF& rect, QRgb premultiplied, const QRect& within) {
    if (image.format() != QImage::Format_ARGB32_Premultiplied) return false;
    const double x0 = std::max(rect.left(), 0.0), x1 = std::min(rect.right(), double(image.width()));
    const double y0 = std::max(rect.top(), 0.0), y1 = std::min(rect.bottom(), double(image.height()));
    if (!(x1 > x0) || !(y1 > y0)) return true;  // nothing of it on the image (or not a number)
    if ((x1 - x0) * (y1 - y0) > kMostPixels) return false;
    const int left = std::max(int(std::floor(x0)), within.left());
    const int right = std::min(int(std::ceil(x1)), within.right() + 1);
    const int top = std::max(int(std::floor(y0)), within.top());
    const int bottom = std::min(int(std::ceil(y1)), within.bottom() + 1);
    if (left >= right || top >= bottom) return true;
    const float fx0 = float(x0), fx1 = float(x1), fy0 = float(y0), fy1 = float(y1);
    const auto source_at = [&](float share) {
        const auto coverage = std::uint32_t(share * 255 + 0.5f);
        return coverage >= 255 ? premultiplied : times(premultiplied, coverage);
    };
    // The colour each column takes in a row the rectangle covers from top to bottom.
    std::uint32_t whole_rows[kWidestKept];
    const bool kept = right - left <= kWidestKept;
    if (kept)
        for (int x = left; x < right; ++x) whole_rows[x - left] = source_at(overlap(x, fx0, fx1));
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (int y = top; y < bottom; ++y) {
        const float row = overlap(y, fy0, fy1);
        const bool whole_row = kept && row >= 1;
        auto* line = reinterpret_cast<std::uint32_t*>(bits + y * stride);
        for (int x = left; x < right; ++x) {
            const std::uint32_t source = whole_row ? whole_rows[x - left] : source_at(row * overlap(x, fx0, fx1));
            const std::uint32_t alpha = source >> 24;
            if (alpha == 255)
                line[x] = source;
            else if (source != 0)
                line[x] = source + times(line[x], 255 - alpha);
        }
    }
    return true;
}

}  // namespace platform::ui
