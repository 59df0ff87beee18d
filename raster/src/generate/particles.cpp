#include "raster/generate/particles.hpp"

#include <algorithm>
#include <cmath>

#include "raster/rounding.hpp"
#include "raster/row_loop.hpp"

namespace raster {
namespace {

// The rows each particle can reach (|y − cy| ≤ r + 1 for a centre y), as lists in particle
// order: row y's particles are index[start[y] .. start[y + 1]). A particle whose test fails is
// skipped by the drawing anyway, so a row lists a little more than it needs, never less.
struct RowBuckets {
    std::vector<std::size_t> start;
    std::vector<std::uint32_t> index;
};

// Rows first .. last (exclusive) that particle p may touch, one row wider on each side than its
// disc and ramp.
std::array<std::int64_t, 2> reach_rows(const Particle& p, std::int64_t height) {
    const double reach = static_cast<double>(p.radius) + 2.0;
    const double cy = p.y;
    if (!(reach >= 0) || std::isnan(cy)) return {0, 0};
    const std::int64_t first = saturate_to<std::int64_t>(std::floor(cy - reach - 0.5));
    const std::int64_t last = saturate_to<std::int64_t>(std::ceil(cy + reach - 0.5) + 1.0);
    return {std::clamp<std::int64_t>(first, 0, height), std::clamp<std::int64_t>(last, 0, height)};
}

RowBuckets bucket_rows(std::span<const Particle> particles, std::uint64_t height) {
    const auto h = static_cast<std::int64_t>(height);
    RowBuckets b{std::vector<std::size_t>(height + 1, 0), {}};
    for (const Particle& p : particles) {
        const auto [first, last] = reach_rows(p, h);
        for (std::int64_t y = first; y < last; ++y) ++b.start[static_cast<std::size_t>(y) + 1];
    }
    for (std::size_t y = 0; y < height; ++y) b.start[y + 1] += b.start[y];
    b.index.resize(b.start[height]);
    std::vector<std::size_t> fill(b.start.begin(), b.start.end() - 1);
    for (std::size_t k = 0; k < particles.size(); ++k) {
        const auto [first, last] = reach_rows(particles[k], h);
        for (std::int64_t y = first; y < last; ++y)
            b.index[fill[static_cast<std::size_t>(y)]++] = static_cast<std::uint32_t>(k);
    }
    return b;
}

}  // namespace

void draw_particles(PictureData& picture, std::span<const Particle> particles) {
    if (picture.channels != 4 || particles.empty()) return;
    const RowBuckets buckets = bucket_rows(particles, picture.height);
    const auto w = static_cast<std::int64_t>(picture.width);
    for_each_picture_row(picture, [&](std::size_t row, std::span<float> out) {
        const float y = static_cast<float>(row) + 0.5f;
        for (std::size_t at = buckets.start[row]; at < buckets.start[row + 1]; ++at) {
            const Particle& p = particles[buckets.index[at]];
            const float reach = p.radius + 1.0f;
            const float dy = y - p.y;
            if (std::abs(dy) > reach) continue;
            // the columns whose centres can pass the column test, one wider on each side
            const double cx = p.x, r = static_cast<double>(reach);
            if (std::isnan(cx)) continue;
            const std::int64_t first = std::clamp<std::int64_t>(
                saturate_to<std::int64_t>(std::floor(cx - r - 0.5) - 1.0), 0, w);
            const std::int64_t last = std::clamp<std::int64_t>(
                saturate_to<std::int64_t>(std::ceil(cx + r - 0.5) + 2.0), 0, w);
            for (std::int64_t col = first; col < last; ++col) {
                const float x = static_cast<float>(col) + 0.5f;
                const float dx = x - p.x;
                if (std::abs(dx) > reach) continue;
                const float k =
                    std::clamp(p.radius - std::sqrt(dy * dy + dx * dx) + 0.5f, 0.0f, 1.0f);
                if (!(k > 0)) continue;
                float* px = out.data() + 4 * col;
                const float keep = 1.0f - p.alpha * k;
                px[0] = p.red * k + px[0] * keep;
                px[1] = p.green * k + px[1] * keep;
                px[2] = p.blue * k + px[2] * keep;
                px[3] = p.alpha * k + px[3] * keep;
            }
        }
    });
}

void CpuKernel<ParticlesEffect>::apply(const ParticlesEffect& effect, PictureData& picture,
                                       const EffectPlacement& placement) {
    const std::vector<Particle> particles = particles_at(effect, placement);
    draw_particles(picture, particles);
}

}  // namespace raster
