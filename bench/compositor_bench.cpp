// Resolving a composition and hashing its frame description, per frame, beside b3sum over the
// same text (the hashing limit); and sampling animations.
//
// The frame benchmarks report the bytes hashed per frame and b3sum_ratio, the frame's time over
// the time single-threaded b3sum takes for those bytes (measured on a file of the text repeated
// to at least 64 MiB).

#include <benchmark/benchmark.h>
#include <stdio.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "compositor/composition.hpp"
#include "compositor/frame_keys.hpp"
#include "compositor/frame_text.hpp"

namespace {

using namespace compositor;

// Times two things: turning a composition into a hashed frame description, and sampling
// animations. Three builders make compositions of different shapes; BM_ResolveAndHash resolves and
// hashes one of them at a fixed time in its timed loop, and outside that loop uses Capture to
// collect the text that b3sum_ns_per_byte() is timed on. BM_Sample stands apart and shares only
// the animation() helper with motion_frame().
constexpr double forever = std::numeric_limits<double>::infinity();

// Takes the place of a hasher in write_frame_key(), keeping the text so that its bytes can be
// counted and given to b3sum.
struct Capture {
    std::string text;
    void update(std::string_view bytes) { text += bytes; }
};

CompositionSettings settings() {
    CompositionSettings s;
    s.width = 1920;
    s.height = 1080;
    s.frame_rate = 25;
    s.shutter_angle = 180;
    s.shutter_phase = -90;
    s.motion_blur_samples = 16;
    return s;
}

// Endless in both directions, so the layer is present whatever time is resolved. The builders
// change other fields afterwards as they need.
CompositionLayer solid(std::uint64_t id, double x) {
    CompositionLayer l;
    l.id = id;
    l.start = -forever;
    l.end = forever;
    l.position = PointKind::Value{x, 540};
    l.source = CompositionSolid{64, 64, ColourKind::Value{0.8, 0.4, 0.2, 1}};
    return l;
}

// The keys must be ones that from_keys() accepts, since its result is dereferenced at once.
template <class Kind>
std::shared_ptr<const Animation<Kind>> animation(std::vector<AnimationKey<Kind>> keys,
                                                 bool spatial = false) {
    return std::make_shared<const Animation<Kind>>(*Animation<Kind>::from_keys(
        std::move(keys), {.noise = {}, .before = {}, .after = {}, .spatial = spatial}));
}

std::shared_ptr<const Composition> plain_frame() {
    std::vector<CompositionLayer> layers;
    for (int i = 0; i < 1000; ++i) layers.push_back(solid(i, i * 1.9));
    return std::make_shared<const Composition>(settings(), std::move(layers));
}

// 50 motion-blurred layers, each moving, with two animated 10-vertex masks.
std::shared_ptr<const Composition> motion_frame() {
    std::vector<CompositionLayer> layers;
    for (int i = 0; i < 50; ++i) {
        CompositionLayer l = solid(i, 0);
        l.motion_blur = true;
        std::vector<AnimationKey<PointKind>> moves(2);
        moves[1].time = 10;
        // Each layer ends at its own height, from 1080 down to 1031, so no two move alike.
        moves[1].value = {1920, 1080.0 - i};
        l.position = animation(moves);
        for (int m = 0; m < 2; ++m) {
            std::vector<AnimationKey<MaskPathKind>> outlines(2);
            outlines[1].time = 10;
            for (int v = 0; v < 10; ++v) {
                // The step is a tenth of a full turn, so ten vertices go once round the centre of
                // the 64 pixel solid: vertex 0 is at (62, 32) in the first outline and (52, 32) in
                // the second.
                const double a = v * 0.6283185307179586;
                outlines[0].value.vertices.push_back(
                    {{32 + 30 * std::cos(a), 32 + 30 * std::sin(a)}, {-3, 1}, {3, -1}});
                outlines[1].value.vertices.push_back(
                    {{32 + 20 * std::cos(a), 32 + 25 * std::sin(a)}, {-2, 1}, {2, -1}});
            }
            outlines[0].value.closed = outlines[1].value.closed = true;
            AnimatedMask mask;
            mask.path = animation(outlines);
            mask.feather = 2.0;
            l.masks.push_back(mask);
        }
        layers.push_back(std::move(l));
    }
    return std::make_shared<const Composition>(settings(), std::move(layers));
}

// The most samples a frame may hold: ten layers each showing a composition of 9999 layers.
std::shared_ptr<const Composition> worst_frame() {
    std::vector<CompositionLayer> inner;
    for (int i = 0; i < 9999; ++i) inner.push_back(solid(i, i % 1920));
    auto nested = std::make_shared<const Composition>(settings(), std::move(inner));
    std::vector<CompositionLayer> layers;
    // The outer layers count as samples too: 10 + 10 * 9999 = 100000. All ten point at the same
    // nested composition, which is stored once.
    for (int i = 0; i < 10; ++i) {
        CompositionLayer l = solid(100000 + i, 0);
        l.source = CompositionNested{nested};
        layers.push_back(std::move(l));
    }
    return std::make_shared<const Composition>(settings(), std::move(layers));
}

// Nanoseconds b3sum takes per byte of `text`, single-threaded; 0 when it cannot run.
double b3sum_ns_per_byte(const std::string& text) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("lumora-compositor-bench-" + std::to_string(::getpid()) + ".json");
    std::size_t size = 0;
    {
        // The stream lives only in this block, so the file is flushed and closed before b3sum
        // opens it.
        std::ofstream out(path, std::ios::binary);
        // Whole copies are written, so the file may pass 64 MiB: a text of 1,000,000 bytes is
        // written 68 times. The text must not be empty, or size would never grow.
        while (size < (std::size_t(64) << 20)) {
            out << text;
            size += text.size();
        }
    }
    const std::string command = "b3sum --no-names --num-threads 1 '" + path.native() + "'";
    // 0 means that no run has succeeded yet. A failure in the first run leaves it so, while a
    // later failure keeps the best time so far.
    double best = 0;
    for (int run = 0; run < 3; ++run) {
        const auto start = std::chrono::steady_clock::now();
        FILE* pipe = ::popen(command.c_str(), "r");
        if (pipe == nullptr) break;
        char hash[128];
        while (fread(hash, 1, sizeof hash, pipe) > 0) {
        }
        const int status = ::pclose(pipe);
        const double ns =
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
                .count();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) break;
        best = best == 0 ? ns : std::min(best, ns);
    }
    std::filesystem::remove(path);
    return best / static_cast<double>(size);
}

void BM_ResolveAndHash(benchmark::State& state) {
    // All three are built on the first call and kept, since the library may call this function
    // repeatedly. Their order must match the arguments registered below.
    static const std::shared_ptr<const Composition> frames[] = {plain_frame(), motion_frame(),
                                                                worst_frame()};
    const Composition& composition = *frames[state.range(0)];
    std::uint64_t counter = 0;
    Capture capture;
    write_frame_key(*Composition::resolve_at(composition, 2.5, 0, counter), capture);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // Reset so that after the loop it holds the samples of one frame, not a sum over the
        // iterations.
        counter = 0;
        const auto description = Composition::resolve_at(composition, 2.5, 0, counter);
        benchmark::DoNotOptimize(hash_frame_description(*description));
    }
    const double frame_ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
        static_cast<double>(state.iterations());
    state.counters["bytes_hashed"] = static_cast<double>(capture.text.size());
    state.counters["samples"] = static_cast<double>(counter);
    // The counter is left out when b3sum could not run. With 400,000 bytes at 0.5 ns each, hashing
    // takes 200,000 ns, so a frame of 500,000 ns gives 2.5.
    if (const double b3sum = b3sum_ns_per_byte(capture.text); b3sum > 0)
        state.counters["b3sum_ratio"] =
            frame_ns / (b3sum * static_cast<double>(capture.text.size()));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(capture.text.size()));
}
BENCHMARK(BM_ResolveAndHash)
    ->ArgName(
        "frame")  // 0: 1000 plain layers, 1: 50 motion-blurred masked layers, 2: 100000 samples
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// Nanoseconds per sample of scalar (0), point (1) and spatial point (2) animations of 10 and
// 100000 eased keys, at times spread over the keys.
void BM_Sample(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    const auto keys = static_cast<std::size_t>(state.range(1));
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> value(-100, 100);
    std::vector<AnimationKey<PointKind>> points(keys);
    std::vector<AnimationKey<ScalarKind>> scalars(keys);
    for (std::size_t i = 0; i < keys; ++i) {
        points[i].time = scalars[i].time = static_cast<double>(i);
        points[i].value = {value(random), value(random)};
        scalars[i].value = value(random);
        points[i].interpolation = scalars[i].interpolation = KeyInterpolation::Bezier;
        points[i].eased_in = scalars[i].eased_in = true;
    }
    // Drawn beforehand so that the random generator is not timed. The size is a power of two, so
    // the mask 4095 wraps the index, 4096 becoming 0.
    std::vector<double> times(4096);
    // Keys lie at 0, 1, 2 and so on, so with 10 keys the times run from 0 to 9 and stay within the
    // animation.
    for (double& t : times) t = std::uniform_real_distribution<double>(0, keys - 1)(random);
    const auto scalar = animation(scalars);
    const auto point = animation(points, kind == 2);
    std::size_t i = 0;
    for (auto _ : state) {
        const double t = times[i++ & 4095];
        // The choice is the same for a whole run. Kinds 1 and 2 share a branch because they differ
        // only in how `point` was built.
        if (kind == 0)
            benchmark::DoNotOptimize(scalar->sample(t));
        else
            benchmark::DoNotOptimize(point->sample(t));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Sample)
    ->ArgNames({"kind", "keys"})
    ->ArgsProduct({{0, 1, 2}, {10, 100000}})
    ->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
