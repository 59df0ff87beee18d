#pragma once
// What the tests of the processor effect kernels share: test pictures, running a kernel the way
// the compositor walk does, checks of the conventions every kernel keeps, and the exchange of
// pictures with Python oracles.

#include <gtest/gtest.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "base/testing/command_run.hpp"
#include "raster/cpu_effect.hpp"
#include "raster/cpu_effect_dispatch.hpp"
#include "raster/effect_chain.hpp"
#include "raster/lane_cap.hpp"
#include "raster/picture.hpp"
#include "raster/placement.hpp"

namespace raster::test {

// A four-channel picture of random premultiplied pixels: alphas from 0 to 1 with exact 0 and 1
// among them, straight colours from 0 to max_light.
inline PictureData random_picture(std::uint64_t width, std::uint64_t height, std::uint32_t seed,
                                  float max_light = 1.0f) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    PictureData p{std::vector<float>(width * height * 4), width, height, 4};
    for (std::size_t i = 0; i < p.samples.size(); i += 4) {
        const float pick = unit(rng);
        const float a = pick < 0.1f ? 0.0f : (pick < 0.3f ? 1.0f : unit(rng));
        for (int c = 0; c < 3; ++c) p.samples[i + c] = unit(rng) * max_light * a;
        p.samples[i + 3] = a;
    }
    return p;
}

// random_picture with its first pixels set to the cases the colour conversions treat apart:
// alphas at and just above 1e-6, above 1 and NaN, colours above their alpha, negative and NaN.
inline PictureData awkward_picture(std::uint64_t width, std::uint64_t height, std::uint32_t seed) {
    PictureData p = random_picture(width, height, seed, 2.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float cases[][4] = {{0.3f, 0.2f, 0.1f, 1e-6f}, {1e-6f, 0, 2e-6f, 2e-6f},
                              {0.9f, 1.4f, 0.2f, 1.5f},  {0.5f, 0.5f, 0.5f, nan},
                              {0.8f, -0.3f, 0.1f, 0.5f}, {nan, 0.2f, 0.4f, 0.7f},
                              {3.0f, 0.0f, 0.5f, 1.0f}};
    for (std::size_t i = 0; i < std::size(cases) && 4 * i < p.samples.size(); ++i)
        std::copy_n(cases[i], 4, p.samples.data() + 4 * i);
    return p;
}

// A smooth opaque picture: colour ramps across and down with a soft diagonal wave, so that
// resampling errors stay small and visible.
inline PictureData smooth_picture(std::uint64_t width, std::uint64_t height) {
    PictureData p{std::vector<float>(width * height * 4), width, height, 4};
    for (std::uint64_t y = 0; y < height; ++y)
        for (std::uint64_t x = 0; x < width; ++x) {
            float* px = p.samples.data() + 4 * (y * width + x);
            const double u = (x + 0.5) / width, v = (y + 0.5) / height;
            px[0] = static_cast<float>(u);
            px[1] = static_cast<float>(v);
            px[2] = static_cast<float>(0.5 + 0.4 * std::sin(6.0 * (u + v)));
            px[3] = 1.0f;
        }
    return p;
}

// The placement of a layer drawn at its own size with no offset.
inline const EffectPlacement unit_placement{};

// The picture after one effect, applied through the kernel dispatch as the compositor walk does.
inline PictureData applied(const LayerEffect& effect, PictureData p,
                           const EffectPlacement& placement = unit_placement) {
    as_cpu_effect(effect).apply(p, placement);
    return p;
}

inline PictureHandle share(PictureData p) {
    return std::make_shared<PictureData>(std::move(p));
}

// Whether two pictures hold the same sides and the same sample bits (NaN patterns included).
inline ::testing::AssertionResult same_bits(const PictureData& a, const PictureData& b) {
    if (a.width != b.width || a.height != b.height || a.channels != b.channels)
        return ::testing::AssertionFailure()
               << a.width << "x" << a.height << "x" << a.channels << " against " << b.width << "x"
               << b.height << "x" << b.channels;
    if (a.samples.size() != b.samples.size())
        return ::testing::AssertionFailure() << "sample counts differ";
    for (std::size_t i = 0; i < a.samples.size(); ++i)
        if (std::bit_cast<std::uint32_t>(a.samples[i]) !=
            std::bit_cast<std::uint32_t>(b.samples[i]))
            return ::testing::AssertionFailure()
                   << "sample " << i << " (pixel " << i / a.channels << "): " << a.samples[i]
                   << " against " << b.samples[i];
    return ::testing::AssertionSuccess();
}

// The largest absolute difference of two sample lists of equal length (infinity otherwise).
inline double max_difference(std::span<const float> a, std::span<const float> b) {
    if (a.size() != b.size()) return INFINITY;
    double worst = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const double d = std::abs(double(a[i]) - double(b[i]));
        if (!(d <= worst)) worst = d;
    }
    return worst;
}

// Runs fn with the pool held to `threads` workers.
template <class Fn>
void on_threads(int threads, Fn&& fn) {
    tbb::task_arena arena(threads);
    arena.execute(fn);
}

// Runs fn(name) with the kernels' widest lanes, then, on a processor with AVX-512, once more with
// its AVX-512 paths turned off, so the AVX2 paths are tested there too.
template <class Fn>
void on_each_lane_width(Fn&& fn) {
    fn("widest lanes");
    if (!__builtin_cpu_supports("avx512f")) return;
    struct Restore {
        ~Restore() { allow_avx512_lanes(true); }
    } restore;
    allow_avx512_lanes(false);
    fn("AVX2 lanes");
}

// The picture after one apply on a single worker and after one on the whole pool: a kernel that
// keeps the private-copy and row rules gives the same bits both times.
inline ::testing::AssertionResult same_on_any_pool(const CpuEffect& effect,
                                                   const PictureData& picture,
                                                   const EffectPlacement& placement) {
    PictureData one = picture, many = picture;
    on_threads(1, [&] { effect.apply(one, placement); });
    effect.apply(many, placement);
    return same_bits(one, many);
}

// A content picture run through effects as the walk runs them: placed at `origin` with `scale`,
// padded by the effects' margins within the padding limit, then every effect applied in order.
struct ChainRun {
    PictureHandle picture;
    EffectPlacement placement;
    std::uint64_t padding = 0;
};

inline ChainRun run_chain(const PictureData& content, Point2d origin, double scale,
                          std::span<const CpuEffect> effects) {
    ChainRun run{share(content), content_placement(origin, content.width, content.height, scale)};
    run.padding = std::min(chain_margin(effects, run.placement),
                           padding_limit(content.width, content.height));
    if (run.padding > 0) {
        run.picture = pad_picture(content, run.padding);
        run.placement = padded_placement(run.placement, run.padding);
    }
    apply_chain(run.picture, effects, run.placement);
    return run;
}

// The conventions of a per-pixel colour look on straight colour: a pixel of alpha 1e-6 stays bit
// for bit; a pixel of alpha 1.5 comes out with alpha 1 (when the look keeps alpha); a straight
// component of 2.0 comes out as 1.0 times the alpha when the look leaves that component alone
// (neutral_red: the look's own change of a straight red of 1.0 is none).
inline ::testing::AssertionResult keeps_look_conventions(const CpuEffect& effect, bool keeps_alpha,
                                                         bool neutral_red) {
    PictureData p{{0.3e-6f, 0.2e-6f, 0.1e-6f, 1e-6f,  // below the floor
                   0.75f, 0.3f, 0.15f, 1.5f,          // alpha above 1
                   1.0f, 0.25f, 0.25f, 0.5f},         // straight red 2.0
                  3,
                  1,
                  4};
    const PictureData before = p;
    effect.apply(p, {});
    for (int c = 0; c < 4; ++c)
        if (std::bit_cast<std::uint32_t>(p.samples[c]) !=
            std::bit_cast<std::uint32_t>(before.samples[c]))
            return ::testing::AssertionFailure() << "a pixel of alpha 1e-6 changed";
    if (keeps_alpha && p.samples[7] != 1.0f)
        return ::testing::AssertionFailure() << "alpha 1.5 came out as " << p.samples[7];
    if (neutral_red && std::abs(p.samples[8] - p.samples[11]) > 1e-6f)
        return ::testing::AssertionFailure()
               << "straight red 2.0 came out as " << p.samples[8] / p.samples[11];
    return ::testing::AssertionSuccess();
}

// Raw little-endian float32 samples, row after row, for numpy.fromfile.
inline void write_samples(const std::filesystem::path& path, std::span<const float> samples) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(samples.data()),
               static_cast<std::streamsize>(samples.size() * sizeof(float)));
}

inline std::vector<float> read_samples(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const auto bytes = static_cast<std::size_t>(in.tellg());
    std::vector<float> out(bytes / sizeof(float));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size() * 4));
    return out;
}

#ifdef LUMORA_PYTHON
// Runs a Python oracle under Debian's interpreter with the given arguments; its standard output.
inline base::test::CommandRun run_python(const std::filesystem::path& script,
                                         const std::string& arguments) {
    return base::test::run_command(std::string(LUMORA_PYTHON) + " '" + script.string() + "' " +
                                   arguments);
}
#endif

}  // namespace raster::test
