#pragma once
// The particles of an evaluated particles effect at its time: a stream of discs thrown out of
// the producer at a steady rate, a pure function of the effect and of where the picture lies, so
// any frame renders alone and always looks the same.

#include <span>
#include <vector>

#include "raster/cpu_effect_dispatch.hpp"

namespace raster {

// One disc, eight floats as the GPU table takes them.
struct Particle {
    // Centre and radius in picture pixels.
    float x = 0;
    float y = 0;
    float radius = 0;
    float zero = 0;
    // Linear light, premultiplied.
    float red = 0;
    float green = 0;
    float blue = 0;
    float alpha = 0;
    friend bool operator==(const Particle&, const Particle&) = default;
};

// The particles alive at the effect's time, oldest first, at most 2000: particle k is born at
// k / rate seconds and lives `life` seconds (rate within 0..1000, life within 0.01..30); its
// heading, speed and size come from a hash of the seed and k. A composition point p lands at
// (p - picture_origin) x scale. Empty when the time is negative or not finite or the rate is 0.
std::vector<Particle> particles_at(const ParticlesEffect& effect, const EffectPlacement& placement);

// Every particle, in list order, composited over the pixels of a four-channel picture as a disc
// of its radius with a one-pixel ramp: pixel = c k + pixel (1 - c.alpha k), k the coverage.
// Later particles lie on top. Each row visits only the particles that can reach it.
void draw_particles(PictureData& picture, std::span<const Particle> particles);

template <>
struct CpuKernel<ParticlesEffect> {
    static void apply(const ParticlesEffect& effect, PictureData& picture,
                      const EffectPlacement& placement);
};

}  // namespace raster
