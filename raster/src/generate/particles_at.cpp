/*
 * Works out the live particles of an emitter at one moment straight from the time, keeping no
 * state between calls. Births are numbered from time zero at a fixed rate; the window of numbers
 * that can still be alive comes first, then each number is hashed into a heading, speed and size.
 * The list runs from oldest to newest, so younger particles are drawn over older ones.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "raster/generate/particles.hpp"
#include "raster/rounding.hpp"

namespace raster {
namespace {

// Scrambles v into a float in 0 .. 1, 1 excluded: the xor stays below 2^24, so its conversion is
// exact.
float uniform(std::uint32_t v) {
    v ^= v >> 15;
    v *= 0x2C1B3C6Du;
    v ^= v >> 12;
    v *= 0x297A2D39u;
    return static_cast<float>((v >> 8) ^ (v >> 23)) * 0x1p-24f;
}

}  // namespace

std::vector<Particle> particles_at(const ParticlesEffect& e, const EffectPlacement& placement) {
    const double t = e.time;
    if (!std::isfinite(t) || t < 0) return {};
    const double rate = std::clamp(static_cast<double>(e.rate), 0.0, 1000.0);
    const double life = std::clamp(static_cast<double>(e.life), 0.01, 30.0);
    if (!(rate > 0)) return {};
    const std::int64_t newest = saturate_to<std::int64_t>(std::floor(t * rate));
    // With t = 2, rate = 10 and life = 0.5 the window is 15 .. 20; number 15, aged exactly 0.5,
    // then fails the age test below.
    const std::int64_t oldest = std::max(
        {saturate_to<std::int64_t>(std::ceil((t - life) * rate)), newest - 1999, std::int64_t{0}});
    std::vector<Particle> out;
    if (newest < oldest) return out;
    // at most 2000 birth indices, counted so that a window ending at the largest index ends
    const auto count = static_cast<std::size_t>(newest - oldest) + 1;
    out.reserve(count);

    const float life_f = static_cast<float>(life);
    const float scale_f = static_cast<float>(placement.scale);
    for (std::size_t i = 0; i < count; ++i) {
        const std::int64_t k = oldest + static_cast<std::int64_t>(i);
        const double age = t - static_cast<double>(k) / rate;
        const float a = static_cast<float>(age);
        if (!(age >= -0x1p-150) || !(a < life_f)) continue;
        // Only the seed and k enter the hash, so a particle keeps its draws from frame to frame.
        const std::uint32_t base =
            (e.seed * 0xC2B2AE3Du) ^ (static_cast<std::uint32_t>(k) * 0x9E3779B1u);
        const float u_angle = uniform(base);
        const float u_speed = uniform(base ^ 0x85EBCA77u);
        const float u_size = uniform(base ^ 0x0BD794EEu);
        const float heading = (e.direction + (u_angle - 0.5f) * e.spread) * 0.017453292f;
        const float s = std::sin(heading), c = std::cos(heading);
        const float speed = e.velocity * (0.75f + 0.5f * u_speed);
        const float x = e.producer[0] + s * speed * a;
        const float y = e.producer[1] - c * speed * a + e.gravity * 0.5f * a * a;
        const float f = a / life_f;
        Particle p;
        p.x = static_cast<float>((static_cast<double>(x) - placement.picture_origin[0]) *
                                 placement.scale);
        p.y = static_cast<float>((static_cast<double>(y) - placement.picture_origin[1]) *
                                 placement.scale);
        p.radius = std::max(e.size * 0.5f * (0.6f + 0.8f * u_size) * scale_f, 0.5f);
        // All four channels fade with 1 - f, alpha included, as the premultiplied blend needs:
        // from 1 to 0 at f = 0.5 gives 0.25.
        const auto mix = [&](int i) {
            return (1 - f) * (e.color[i] + (e.end_color[i] - e.color[i]) * f);
        };
        p.red = mix(0);
        p.green = mix(1);
        p.blue = mix(2);
        p.alpha = mix(3);
        out.push_back(p);
    }
    return out;
}

}  // namespace raster
