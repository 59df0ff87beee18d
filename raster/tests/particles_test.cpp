/*
 * Checks which particles are alive at a given time and where they are. stream sets up an emitter
 * whose colour fades in a known way, so that age_of can read a particle's age back from its alpha
 * alone. The tests rely on particles_at returning particles oldest first.
 */
#include "raster/generate/particles.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace raster {
namespace {

ParticlesEffect stream(float rate, float life, double time) {
    ParticlesEffect e;
    e.rate = rate;
    e.life = life;
    e.time = time;
    e.producer = {10, 20};
    e.velocity = 100;
    e.spread = 90;
    e.size = 4;
    e.color = {1, 0, 0, 1};
    e.end_color = {0, 0, 0, 0};
    e.seed = 7;
    return e;
}

// With color (1, 0, 0, 1) and end_color 0 a particle's alpha is (1 - f)^2, f its share of life.
double age_of(const Particle& p, double life) {
    // Solves alpha = (1 - f)^2 for f and scales by the life: an alpha of 0.25 with a life of 1
    // gives an age of 0.5.
    return (1 - std::sqrt(static_cast<double>(p.alpha))) * life;
}

TEST(Particles, BirthsAndDeaths) {
    EffectPlacement placement;
    placement.picture_origin = {4, 8};
    placement.scale = 2;
    // Particle 0 is born at time 0, so it still sits on the producer in its starting colour.
    const auto first = particles_at(stream(10, 1, 0), placement);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].x, 12);  // (10 - 4) x 2
    EXPECT_EQ(first[0].y, 24);
    EXPECT_EQ(first[0].zero, 0);
    EXPECT_EQ((std::array{first[0].red, first[0].green, first[0].blue, first[0].alpha}),
              (std::array<float, 4>{1, 0, 0, 1}));

    for (const auto& e : {stream(10, 1, -1), stream(10, 1, std::nan("")), stream(0, 1, 5),
                          stream(10, 1, -std::numeric_limits<double>::infinity())})
        EXPECT_TRUE(particles_at(e, {}).empty());

    // About 30,000 particles would be within their life; the newest 2000 are kept. The oldest of
    // them, k = 98001, was born at 98.001 s and is 1.999 s old.
    const auto busy = particles_at(stream(1000, 30, 100), {});
    ASSERT_EQ(busy.size(), 2000u);  // k = 98001 .. 100000
    EXPECT_NEAR(age_of(busy.front(), 30), 1.999, 1e-4);
    EXPECT_NEAR(age_of(busy.back(), 30), 0, 1e-6);

    const auto two = particles_at(stream(2, 1, 1.0), {});
    ASSERT_EQ(two.size(), 2u);  // k = 1 (age 0.5) and k = 2 (age 0); k = 0 is exactly dead
    EXPECT_NEAR(age_of(two[0], 1), 0.5, 1e-6);
    EXPECT_NEAR(age_of(two[1], 1), 0, 1e-6);
}

TEST(Particles, HugeTimesVisitABoundedWindow) {
    // birth indices that saturate at the largest 64-bit integer: the window still ends
    struct Case {
        float rate;
        double time;
    };
    // Rate times time lands on or beyond 2^63 in each case: the third is exactly 2^63 and the last
    // is 0.5 x 2^64, the same value. With the largest double the product overflows to infinity.
    const Case cases[] = {{1000, 1e30},
                          {1, 9.3e18},
                          {1, 9223372036854775808.0},
                          {1000, std::numeric_limits<double>::max()},
                          {0.5f, 1.8446744073709552e19}};
    for (const Case& c : cases) {
        const auto particles = particles_at(stream(c.rate, 30, c.time), {});
        EXPECT_LE(particles.size(), 2000u) << c.rate << " " << c.time;
    }
}

TEST(Particles, PathsDependOnSeedAndIndexOnly) {
    const auto e = stream(50, 3, 2.5);
    EXPECT_EQ(particles_at(e, {}), particles_at(e, {}));
    auto tiny = e;
    tiny.size = 0.01f;
    // However small the size, the radius doesn't fall below half a pixel.
    for (const Particle& p : particles_at(tiny, {})) EXPECT_EQ(p.radius, 0.5f);

    auto right = e;
    // Direction 90 points along +x. Without spread and gravity y stays at the producer's 20, and x
    // grows at 75 to 125 units per second, the velocity of 100 varied by up to a quarter.
    right.direction = 90;
    right.spread = 0;
    right.gravity = 0;
    for (const Particle& p : particles_at(right, {})) {
        const double age = age_of(p, 3);
        EXPECT_NEAR(p.y, 20, 1e-3);
        EXPECT_GE(p.x - 10, 0.75 * 100 * age - 1e-3);
        EXPECT_LE(p.x - 10, 1.25 * 100 * age + 1e-3);
    }
    // Particle 125 is born at 2.5 s; a second later it is one second along its path.
    auto later = right;
    later.time = 3.5;
    EXPECT_NEAR(particles_at(right, {}).back().x, 10, 1e-4);
    const auto older = particles_at(later, {});
    // At 50 births per second the newest particle at 3.5 s is 175, so 50 places before the last is
    // 125 again.
    const Particle& same = older[older.size() - 1 - 50];
    EXPECT_NEAR(age_of(same, 3), 1.0, 1e-4);
    EXPECT_GE(same.x - 10, 75 - 1e-3);
    EXPECT_LE(same.x - 10, 125 + 1e-3);
}

}  // namespace
}  // namespace raster
