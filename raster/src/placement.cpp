#include "raster/placement.hpp"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "raster/bilinear.hpp"
#include "raster/picture_pool.hpp"
#include "raster/row_loop.hpp"

namespace raster {
namespace {

PictureHandle transparent(std::uint64_t width, std::uint64_t height, std::uint64_t channels) {
    return pooled_picture(width, height, channels, 0.0f);
}

// v within 0 .. limit, in floating point so that any finite or infinite value converts safely
// afterwards; NaN gives 0.
std::uint64_t box_edge(double v, std::uint64_t limit) {
    const double hi = static_cast<double>(limit);
    return static_cast<std::uint64_t>(v > 0.0 ? (v < hi ? v : hi) : 0.0);
}

// A sample position for the sampler: positions beyond any picture (and NaN, which overflowing
// products of an extreme matrix give) become one far outside, so their taps read transparency
// instead of turning the weights into NaN.
float sample_position(double v) {
    return static_cast<float>(v > -8.0 ? (v < 2e7 ? v : 2e7) : -8.0);
}

// A whole number small enough that adding a pixel index and 0.5 to it stays exact.
bool is_small_whole(double v) {
    return std::floor(v) == v && std::abs(v) < 0x1p40;
}

// out[k] = in[k] x opacity for the samples of n pixels, the product the pixel-by-pixel copy
// takes, one pixel per register.
void scale_pixels(const float* in, float* out, std::size_t n, float opacity) {
    const __m128 factor = _mm_set1_ps(opacity);
    for (std::size_t k = 0; k < 4 * n; k += 4)
        _mm_storeu_ps(out + k, _mm_mul_ps(_mm_loadu_ps(in + k), factor));
}

struct Box {
    std::uint64_t x0, y0, x1, y1;
};

// The target pixels the mapped content rectangle can touch, one pixel of slack on each side.
Box covered_box(const Affine& m, double w, double h, std::uint64_t tw, std::uint64_t th) {
    const Point2d corners[4] = {apply_affine(m, {0, 0}), apply_affine(m, {w, 0}),
                                apply_affine(m, {0, h}), apply_affine(m, {w, h})};
    double min_x = corners[0][0], max_x = corners[0][0];
    double min_y = corners[0][1], max_y = corners[0][1];
    for (const Point2d& p : corners) {
        min_x = std::min(min_x, p[0]);
        max_x = std::max(max_x, p[0]);
        min_y = std::min(min_y, p[1]);
        max_y = std::max(max_y, p[1]);
    }
    return {box_edge(std::floor(min_x) - 1, tw), box_edge(std::floor(min_y) - 1, th),
            box_edge(std::ceil(max_x) + 1, tw), box_edge(std::ceil(max_y) + 1, th)};
}

}  // namespace

PictureHandle place_layer(const PictureData& content, std::uint64_t target_width,
                          std::uint64_t target_height, const Affine& matrix, float opacity) {
    const auto clear = [&] { return transparent(target_width, target_height, 4); };
    if (content.width == 0 || content.height == 0 || content.channels != 4 ||
        target_width == 0 || target_height == 0 || !(opacity > 0.0f) ||
        !affine_is_finite(matrix))
        return clear();
    Affine m = matrix;
    double det = affine_determinant(m);
    if (!std::isfinite(det) || std::abs(det) < 1e-12) return clear();

    // Under strong minification the bilinear taps would skip source pixels: halve first.
    PictureHandle halved;
    const PictureData* source = &content;
    while (std::abs(det) < 0.25 && source->width >= 2 && source->height >= 2) {
        halved = halve_picture(*source);
        source = halved.get();
        for (int k = 0; k < 4; ++k) m[k] *= 2;
        det = affine_determinant(m);
    }

    const Affine inv = invert_affine(m, det);
    const Box box = covered_box(m, static_cast<double>(source->width),
                                static_cast<double>(source->height), target_width,
                                target_height);
    if (box.x0 >= box.x1 || box.y0 >= box.y1) return clear();

    // each row cleared just before it is drawn, while it is in cache
    PictureHandle result = pooled_unfilled_picture(target_width, target_height, 4);
    PictureData& out = Picture::make_mut(result);
    const PictureData& src = *source;
    const double w = static_cast<double>(src.width);
    const double h = static_cast<double>(src.height);
    const bool whole_offset = m[0] == 1 && m[1] == 0 && m[2] == 0 && m[3] == 1 &&
                              std::floor(m[4]) == m[4] && std::floor(m[5]) == m[5];
    // With a small whole inverse offset every sum below is exact, so source column i + inv[4]
    // runs along a row and each row copies one span; other offsets map pixel by pixel.
    const bool exact_shift = whole_offset && is_small_whole(inv[4]) && is_small_whole(inv[5]);
    for_each_row(target_height, [&](std::size_t j) {
        float* dst = out.samples.data() + 4 * j * target_width;
        std::fill_n(dst, 4 * target_width, 0.0f);
        if (j < box.y0 || j >= box.y1) return;
        const double py = static_cast<double>(j) + 0.5;
        if (whole_offset) {
            const double sy = std::floor(py + inv[5]);
            if (!(sy >= 0 && sy < h)) return;
            const float* line = src.samples.data() + 4 * static_cast<std::size_t>(sy) * src.width;
            if (exact_shift) {
                const auto shift = static_cast<std::int64_t>(inv[4]);
                const auto first = std::max(static_cast<std::int64_t>(box.x0), -shift);
                const auto end = std::min(static_cast<std::int64_t>(box.x1),
                                          static_cast<std::int64_t>(src.width) - shift);
                if (first < end)
                    scale_pixels(line + 4 * (first + shift), dst + 4 * first,
                                 static_cast<std::size_t>(end - first), opacity);
                return;
            }
            for (std::uint64_t i = box.x0; i < box.x1; ++i) {
                const double sx = std::floor(static_cast<double>(i) + 0.5 + inv[4]);
                if (!(sx >= 0 && sx < w)) continue;
                const float* px = line + 4 * static_cast<std::size_t>(sx);
                for (int k = 0; k < 4; ++k) dst[4 * i + k] = px[k] * opacity;
            }
            return;
        }
        for (std::uint64_t i = box.x0; i < box.x1; ++i) {
            const double px = static_cast<double>(i) + 0.5;
            const double sx = inv[0] * px + inv[2] * py + inv[4];
            const double sy = inv[1] * px + inv[3] * py + inv[5];
            const Rgba c = bilinear(src, sample_position(sx), sample_position(sy));
            for (int k = 0; k < 4; ++k) dst[4 * i + k] = c[k] * opacity;
        }
    });
    return result;
}

PictureHandle pad_picture(const PictureData& picture, std::uint64_t margin) {
    const std::uint64_t ch = picture.channels;
    const std::uint64_t width = picture.width + 2 * margin;
    PictureHandle result = transparent(width, picture.height + 2 * margin, ch);
    PictureData& out = Picture::make_mut(result);
    const std::size_t row = picture.width * ch;
    if (row == 0) return result;
    for_each_row(picture.height, [&](std::size_t y) {
        std::memcpy(out.samples.data() + ((y + margin) * width + margin) * ch,
                    picture.samples.data() + y * row, row * sizeof(float));
    });
    return result;
}

PictureHandle halve_picture(const PictureData& picture) {
    const std::uint64_t ch = picture.channels;
    const std::uint64_t width = (picture.width + 1) / 2;
    const std::uint64_t height = (picture.height + 1) / 2;
    PictureHandle result = transparent(width, height, ch);
    PictureData& out = Picture::make_mut(result);
    for_each_row(height, [&](std::size_t y) {
        const std::uint64_t rows = std::min<std::uint64_t>(2, picture.height - 2 * y);
        for (std::uint64_t x = 0; x < width; ++x) {
            const std::uint64_t cols = std::min<std::uint64_t>(2, picture.width - 2 * x);
            const float inv = 1.0f / static_cast<float>(rows * cols);
            float* dst = out.samples.data() + (y * width + x) * ch;
            for (std::uint64_t k = 0; k < ch; ++k) {
                float sum = 0;
                for (std::uint64_t dy = 0; dy < rows; ++dy)
                    for (std::uint64_t dx = 0; dx < cols; ++dx)
                        sum += picture.samples[((2 * y + dy) * picture.width + 2 * x + dx) * ch + k];
                dst[k] = sum * inv;
            }
        }
    });
    return result;
}

}  // namespace raster
