/*
 * Turns the parsed logo into square bitmaps of four bytes per pixel. Large sizes are rendered
 * directly; small ones are resampled from a reference raster that logo_bounds renders once and
 * keeps, with its opaque box, in the caller's state. Resampling runs across and then down with
 * Lanczos weights, sharpens the smallest sizes and only then rounds to bytes. Staying in floats
 * until that point lets negative and overshooting filter values cancel out in the later passes.
 */
#include "ui/theme/logo_raster.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace ui::logo {
namespace {

constexpr std::uint32_t kLargestSquare = 16'384;
constexpr float kOpaqueAlpha = 128;
constexpr float kFilledShare = 0.9f * kReferenceSide;

float lanczos3(float t) {
    // The formula below would divide 0 by 0 here; its limit is 1.
    if (t == 0.f) return 1.f;
    if (std::fabs(t) >= 3.f) return 0.f;
    const float pi_t = std::numbers::pi_v<float> * t;
    return 3.f * std::sin(pi_t) * std::sin(pi_t / 3.f) / (pi_t * pi_t);
}

// A rounded square filling the raster: its box covers nine tenths of each side and it is opaque
// at its centre and just inside the middle of each edge.
bool fills_square(const LogoBounds& b) {
    if (b.width < kFilledShare || b.height < kFilledShare) return false;
    const float cx = b.x + 0.5f * b.width;
    const float cy = b.y + 0.5f * b.height;
    const float probes[5][2] = {{cx, cy},
                                {b.x + 0.03f * b.width, cy},
                                {b.x + 0.97f * b.width, cy},
                                {cx, b.y + 0.03f * b.height},
                                {cx, b.y + 0.97f * b.height}};
    for (const auto& [px, py] : probes) {
        // Truncating the coordinates keeps each probe inside the box, and the 3 added picks the
        // pixel's alpha.
        const std::size_t at = (std::size_t(py) * kReferenceSide + std::size_t(px)) * 4 + 3;
        // The limit is 252.45 out of 255, so an alpha of 253 passes and 252 fails.
        if (!(b.pixels[at] / 255.f > 0.99f)) return false;
    }
    return true;
}

// Rows of the source, each output column the taps' weighted sum: rows × columns.size() pixels.
std::vector<float> resample_rows(std::span<const float> source, std::uint32_t rows,
                                 std::uint32_t source_width, const std::vector<std::vector<Tap>>& columns) {
    const std::size_t out_width = columns.size();
    std::vector<float> out(std::size_t(rows) * out_width * 4, 0.f);
    for (std::uint32_t y = 0; y < rows; ++y) {
        const float* row = source.data() + std::size_t(y) * source_width * 4;
        float* dst = out.data() + std::size_t(y) * out_width * 4;
        for (std::size_t x = 0; x < out_width; ++x) {
            float sum[4] = {0, 0, 0, 0};
            // All channels share the same weights, which relies on premultiplied colour:
            // transparent pixels then add no colour of their own.
            for (const Tap& tap : columns[x])
                for (int c = 0; c < 4; ++c) sum[c] += tap.weight * row[std::size_t(tap.index) * 4 + c];
            std::copy(sum, sum + 4, dst + x * 4);
        }
    }
    return out;
}

// Each output row the taps' weighted sum of whole source rows.
std::vector<float> resample_columns(std::span<const float> source, std::uint32_t width,
                                    const std::vector<std::vector<Tap>>& rows) {
    const std::size_t stride = std::size_t(width) * 4;
    // The rows are accumulated in place, so the output must start at zero; a row without taps
    // stays transparent.
    std::vector<float> out(rows.size() * stride, 0.f);
    for (std::size_t y = 0; y < rows.size(); ++y) {
        float* dst = out.data() + y * stride;
        for (const Tap& tap : rows[y]) {
            const float* src = source.data() + std::size_t(tap.index) * stride;
            for (std::size_t i = 0; i < stride; ++i) dst[i] += tap.weight * src[i];
        }
    }
    return out;
}

void sharpen(std::vector<float>& pixels, std::uint32_t side, float amount) {
    static constexpr float kBlur[3] = {0.25f, 0.5f, 0.25f};
    // Two passes along one axis each equal a 3 × 3 blur. The result stays apart from pixels, so
    // each difference below is taken from unsharpened values.
    const std::vector<float> across = convolve_logo(pixels, side, kBlur, 1, 0);
    const std::vector<float> blurred = convolve_logo(across, side, kBlur, 0, 1);
    // Moves each value away from its blurred surroundings: 100 over a blur of 80 becomes 112 at an
    // amount of 0.6, while flat areas stay as they are.
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] += (pixels[i] - blurred[i]) * amount;
}

std::vector<std::uint8_t> to_premultiplied_bytes(std::span<const float> values) {
    std::vector<std::uint8_t> bytes(values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        bytes[i] = std::uint8_t(std::clamp(std::round(values[i]), 0.f, 255.f));
    // Overshoot can leave a colour above its alpha, which premultiplied colour does not allow, so
    // a colour of 200 with alpha 180 is lowered to 180. This needs the final alpha bytes and
    // therefore follows the rounding.
    for (std::size_t i = 0; i < bytes.size(); i += 4)
        for (int c = 0; c < 3; ++c) bytes[i + c] = std::min(bytes[i + c], bytes[i + 3]);
    return bytes;
}

}  // namespace

std::expected<std::vector<std::uint8_t>, std::string> render_logo_square(
    const platform::ui::SvgDocument& tree, std::uint32_t n) {
    if (n == 0) return std::unexpected("icon size must not be zero");
    // At this limit a bitmap already takes 16384 × 16384 × 4 bytes, or 1 GiB.
    if (n > kLargestSquare)
        return std::unexpected("icon size " + std::to_string(n) + " is larger than " +
                               std::to_string(kLargestSquare) + " px");
    const double width = tree.width();
    const double height = tree.height();
    // Fits the longer side to n and centres the shorter one: a 200 × 100 logo at n = 50 gets k =
    // 0.25, is drawn 50 × 25 and starts at y = 12.5.
    const double k = double(n) / std::max(width, height);
    return tree.render_bgra(n, n, (n - width * k) * 0.5, (n - height * k) * 0.5, width * k, height * k);
}

void logo_bounds(BoundsState& state, const platform::ui::SvgDocument& tree) {
    // An earlier result, failure included, is final, so the reference raster is rendered at most
    // once per state.
    if (!std::holds_alternative<std::monostate>(state)) return;
    auto bytes = render_logo_square(tree, kReferenceSide);
    if (!bytes) {
        state = BoundsFailure{bytes.error()};
        return;
    }
    LogoBounds bounds;
    bounds.pixels.assign(bytes->begin(), bytes->end());
    // The minima start past the last pixel and the maxima at 0, so the first opaque pixel sets the
    // minima.
    std::uint32_t min_x = kReferenceSide, min_y = kReferenceSide, max_x = 0, max_y = 0;
    bool any = false;
    for (std::uint32_t y = 0; y < kReferenceSide; ++y) {
        for (std::uint32_t x = 0; x < kReferenceSide; ++x) {
            // Pixels below half alpha, such as soft edges, do not widen the box.
            if (bounds.pixels[(std::size_t(y) * kReferenceSide + x) * 4 + 3] < kOpaqueAlpha) continue;
            any = true;
            min_x = std::min(min_x, x);
            max_x = std::max(max_x, x);
            min_y = std::min(min_y, y);
            max_y = std::max(max_y, y);
        }
    }
    if (!any) {
        state = BoundsFailure{"the logo is empty"};
        return;
    }
    bounds.x = float(min_x);
    bounds.y = float(min_y);
    // The maxima are inclusive, hence the 1 added: columns 10 to 19 are 10 wide.
    bounds.width = float(max_x + 1 - min_x);
    bounds.height = float(max_y + 1 - min_y);
    state = std::move(bounds);
}

std::vector<std::vector<Tap>> lanczos_weights(std::uint32_t count, float scale, float offset) {
    std::vector<std::vector<Tap>> positions(count);
    // Scale is output pixels per source pixel. Shrinking widens the filter so that no source pixel
    // is skipped: a scale of 0.25 gives c = 4 and a reach of 12 source pixels to each side.
    // Enlarging leaves c at 1.
    const float c = std::max(1.f / scale, 1.f);
    for (std::uint32_t i = 0; i < count; ++i) {
        // Maps the centre of output pixel i back to the source: at scale 0.25 and offset 0, pixel
        // 0 is centred on 2.
        const float centre = (float(i) + 0.5f - offset) / scale;
        const auto first = std::int64_t(std::floor(centre - 3.f * c));
        const auto last = std::int64_t(std::ceil(centre + 3.f * c));
        std::vector<Tap>& taps = positions[i];
        float sum = 0;
        for (std::int64_t j = first; j <= last; ++j) {
            const float weight = lanczos3((float(j) + 0.5f - centre) / c);
            // Positions outside the raster count in the sum but give no tap, so the area beyond
            // the edge acts as transparent instead of strengthening the taps that remain.
            sum += weight;
            if (j >= 0 && j < std::int64_t(kReferenceSide) && weight != 0.f)
                taps.push_back({std::uint32_t(j), weight});
        }
        // Dividing by a sum this close to zero would blow the weights up, so the position is left
        // without taps and comes out transparent.
        if (std::fabs(sum) < 1.1920929e-7f) {
            taps.clear();
            continue;
        }
        for (Tap& tap : taps) tap.weight /= sum;
    }
    return positions;
}

std::vector<float> convolve_logo(std::span<const float> pixels, std::uint32_t side,
                                 const float (&kernel)[3], int step_x, int step_y) {
    std::vector<float> out(pixels.size());
    const auto last = std::int64_t(side) - 1;
    for (std::int64_t y = 0; y < side; ++y) {
        for (std::int64_t x = 0; x < side; ++x) {
            float sum[4] = {0, 0, 0, 0};
            for (int k = -1; k <= 1; ++k) {
                // Past the border the edge pixel repeats: at x = 0 with step_x = 1 the left
                // neighbour is x = 0 again. The signed type is needed for the -1 before clamping.
                const std::int64_t sx = std::clamp<std::int64_t>(x + k * step_x, 0, last);
                const std::int64_t sy = std::clamp<std::int64_t>(y + k * step_y, 0, last);
                const float* src = pixels.data() + (sy * side + sx) * 4;
                for (int c = 0; c < 4; ++c) sum[c] += kernel[k + 1] * src[c];
            }
            std::copy(sum, sum + 4, out.data() + (y * side + x) * 4);
        }
    }
    return out;
}

float sharpening_amount(std::uint32_t p) {
    if (p < 21) return 0.6f;
    return p <= 32 ? 0.4f : 0.f;
}

std::vector<std::uint8_t> resample_logo(const LogoBounds& bounds, std::uint32_t p) {
    float ox = 0, oy = 0, w = float(kReferenceSide), h = float(kReferenceSide);
    // Only a logo that fills its square is cropped to its opaque box, which removes a thin margin;
    // other shapes keep the whole raster and so their own spacing.
    if (fills_square(bounds)) {
        ox = bounds.x;
        oy = bounds.y;
        w = bounds.width;
        h = bounds.height;
    }
    const float side = float(p);
    float sx, sy, extent_x, extent_y;
    // A cropped box is scaled separately on each axis, so one that is not quite square still
    // touches all four edges.
    if (w < float(kReferenceSide) || h < float(kReferenceSide)) {
        sx = side / w;
        sy = side / h;
        extent_x = extent_y = side;
    } else {
        sx = sy = side / std::max(w, h);
        extent_x = w * sx;
        extent_y = h * sy;
    }
    // Moves the crop origin to the bitmap's edge: source position ox lands at ox * sx + offset_x,
    // which is 0 when the extent equals side.
    const float offset_x = (side - extent_x) * 0.5f - ox * sx;
    const float offset_y = (side - extent_y) * 0.5f - oy * sy;
    const auto columns = lanczos_weights(p, sx, offset_x);
    const auto rows = lanczos_weights(p, sy, offset_y);
    // The first pass leaves kReferenceSide rows of p pixels, which is why the second pass takes p
    // as its width.
    const std::vector<float> across = resample_rows(bounds.pixels, kReferenceSide, kReferenceSide, columns);
    std::vector<float> out = resample_columns(across, p, rows);
    if (const float amount = sharpening_amount(p); amount > 0) sharpen(out, p, amount);
    return to_premultiplied_bytes(out);
}

}  // namespace ui::logo
