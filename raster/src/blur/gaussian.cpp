#include "raster/blur/gaussian.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "raster/rounding.hpp"
#include "raster/row_loop.hpp"

namespace raster {
namespace {

// Output rows handed to one task of a transposition: a tile reads short runs of many source rows.
constexpr std::size_t transpose_tile = 16;

template <class Pass>
void each_row(PictureData& picture, Pass&& pass) {
    for_each_picture_row(picture, [&](std::size_t, std::span<float> row) { pass(row); });
}

// Runs a row pass along the rows, transposes, runs it along the rows of the transposed copy
// (the picture's columns) and transposes back.
template <class Pass>
void both_directions(PictureData& picture, Pass&& pass) {
    each_row(picture, pass);
    PictureData across = transpose_picture(picture);
    each_row(across, pass);
    picture.samples = transpose_picture(across).samples;
}

}  // namespace

GaussianPlan gaussian_plan(float sigma) {
    GaussianPlan plan;
    if (!(sigma >= 0.3f)) return plan;
    if (sigma <= 8.0f) {
        plan.path = GaussianPlan::Path::exact;
        plan.radius = saturate_to<std::int64_t>(std::ceil(3.0f * sigma));
        return plan;
    }
    plan.path = GaussianPlan::Path::boxes;
    sigma = std::min(sigma, max_blur_sigma);
    const float a = sigma * 12.0f * sigma;
    const std::int64_t n0 = saturate_to<std::int32_t>(std::floor(std::sqrt(a / 3.0f + 1.0f)));
    const std::int64_t wl = n0 + (n0 & 1) - 1;
    const float wlf = static_cast<float>(wl);
    const float m_ideal =
        (a - 3.0f * static_cast<float>(wl * wl) - 12.0f * wlf - 9.0f) / (-4.0f * wlf - 4.0f);
    const std::int64_t m = round_to<std::int32_t>(m_ideal);
    for (std::int64_t i = 0; i < 3; ++i) {
        const std::int64_t width = i < m ? wl : wl + 2;
        plan.box_radii[static_cast<std::size_t>(i)] = std::max<std::int64_t>((width - 1) / 2, 0);
    }
    return plan;
}

std::vector<float> gaussian_weights(float sigma, std::int64_t radius) {
    const float q = (sigma + sigma) * sigma;
    std::vector<float> weights;
    weights.reserve(static_cast<std::size_t>(2 * radius + 1));
    float sum = -0.0f;
    for (std::int64_t k = -radius; k <= radius; ++k) {
        weights.push_back(std::exp(static_cast<float>(-k * k) / q));
        sum += weights.back();
    }
    for (float& w : weights) w /= sum;
    return weights;
}

void convolve_row(std::span<const float> kernel, std::span<float> row, std::size_t channels) {
    const std::size_t n = row.size() / channels;
    if (n == 0 || kernel.empty()) return;
    const std::size_t half = kernel.size() / 2;
    // the source with `half` held pixels on either side, so every tap reads without a clamp
    std::vector<float> padded((n + 2 * half) * channels);
    for (std::size_t i = 0; i < n + 2 * half; ++i) {
        const std::size_t j = std::min(i < half ? 0 : i - half, n - 1);
        std::copy_n(row.data() + j * channels, channels, padded.data() + i * channels);
    }
    const std::size_t len = n * channels;
    std::fill(row.begin(), row.end(), 0.0f);
    float* out = row.data();
    for (std::size_t t = 0; t < kernel.size(); ++t) {
        const float w = kernel[t];
        const float* src = padded.data() + t * channels;
        for (std::size_t s = 0; s < len; ++s) out[s] = src[s] * w + out[s];
    }
}

void box_blur_row(std::span<float> row, std::size_t channels, std::int64_t radius) {
    assert(channels >= 1 && channels <= 4);
    const auto n = static_cast<std::int64_t>(row.size() / channels);
    if (radius <= 0 || n == 0) return;
    radius = std::min(radius, max_box_radius);
    // the source with radius + 1 held pixels on either side, so no read needs a clamp
    const std::int64_t pad = radius + 1;
    std::vector<float> source(static_cast<std::size_t>(n + 2 * pad) * channels);
    for (std::int64_t i = 0; i < n + 2 * pad; ++i) {
        const std::int64_t j = std::clamp<std::int64_t>(i - pad, 0, n - 1);
        std::copy_n(row.data() + static_cast<std::size_t>(j) * channels, channels,
                    source.data() + static_cast<std::size_t>(i) * channels);
    }
    const auto at = [&](std::int64_t k) {  // the pixel at k, for k in -pad .. n - 1 + pad
        return source.data() + static_cast<std::size_t>(k + pad) * channels;
    };
    const float inv = 1.0f / static_cast<float>(2 * radius + 1);
    std::array<float, 4> sum{-0.0f, -0.0f, -0.0f, -0.0f};
    for (std::int64_t k = -radius; k <= radius; ++k)
        for (std::size_t c = 0; c < channels; ++c) sum[c] += at(k)[c];
    for (std::int64_t x = 0; x < n; ++x) {
        float* out = row.data() + static_cast<std::size_t>(x) * channels;
        const float* entering = at(x + radius + 1);
        const float* leaving = at(x - radius);
        for (std::size_t c = 0; c < channels; ++c) {
            out[c] = inv * sum[c];
            sum[c] += entering[c] - leaving[c];
        }
    }
}

void convolve_rows(PictureData& picture, std::span<const float> kernel) {
    each_row(picture, [&](std::span<float> row) { convolve_row(kernel, row, picture.channels); });
}

void box_blur_rows(PictureData& picture, std::int64_t radius) {
    if (radius <= 0) return;
    each_row(picture, [&](std::span<float> row) { box_blur_row(row, picture.channels, radius); });
}

PictureData transpose_picture(const PictureData& picture) {
    const std::size_t w = picture.width, h = picture.height, c = picture.channels;
    PictureData out{std::vector<float>(w * h * c), h, w, c};
    if (w * h * c == 0) return out;
    const float* src = picture.samples.data();
    float* dst = out.samples.data();
    for_each_row((w + transpose_tile - 1) / transpose_tile, [&](std::size_t tile) {
        const std::size_t first = tile * transpose_tile;
        const std::size_t last = std::min(first + transpose_tile, w);
        for (std::size_t v = 0; v < h; ++v)
            for (std::size_t j = first; j < last; ++j)
                std::copy_n(src + (v * w + j) * c, c, dst + (j * h + v) * c);
    });
    return out;
}

void box_blur(PictureData& picture, std::int64_t radius) {
    if (radius <= 0 || picture.width == 0 || picture.height == 0) return;
    both_directions(picture,
                    [&](std::span<float> row) { box_blur_row(row, picture.channels, radius); });
}

void gaussian_blur(PictureData& picture, float sigma) {
    if (picture.width == 0 || picture.height == 0) return;
    const GaussianPlan plan = gaussian_plan(sigma);
    switch (plan.path) {
        case GaussianPlan::Path::none:
            return;
        case GaussianPlan::Path::exact: {
            const std::vector<float> kernel = gaussian_weights(sigma, plan.radius);
            const std::size_t channels = picture.channels;
            both_directions(picture,
                            [&](std::span<float> row) { convolve_row(kernel, row, channels); });
            return;
        }
        case GaussianPlan::Path::boxes:
            for (const std::int64_t radius : plan.box_radii) box_blur(picture, radius);
            return;
    }
}

}  // namespace raster
