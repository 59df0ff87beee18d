// Per-frame cost of turning a clip's effects into its layer's records and evaluating them: a
// layer with ten typical effects, and a "color.lut" clip with a 65^3 ".cube" text on a cache hit
// (beside b3sum over the same text, the hashing limit) and on a miss (beside FFmpeg's lut3d
// loading the same file).
//
// The colour-file benchmarks report b3sum_ratio (the hit's time over single-threaded b3sum's
// for the text: far below 1 while the key of a shared effect list's text is remembered) and
// lut3d_ratio (the miss's time over the time FFmpeg spends loading the file:
// one frame through lut3d less one frame without it).

#include <benchmark/benchmark.h>
#include <stdio.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "compositor/clip_effects.hpp"
#include "compositor/clip_transform.hpp"
#include "document/effect_catalog.hpp"
#include "scratch_folder.hpp"

namespace {

using namespace compositor;
using document::Effect;
using document::Param;

Effect effect(std::string_view kind, document::ParamMap changes = {}) {
    Effect e;
    e.kind = std::string(kind);
    e.params = Effect::from_def(document::EffectDef::by_id(kind)->params);
    for (auto& [name, p] : changes) e.params[name] = p;
    return e;
}

Param ramp(double from, double to) {
    Param p;
    for (int i = 0; i < 4; ++i) {
        document::Keyframe k;
        k.time = base::Time{i, 1};
        k.value = i % 2 ? to : from;
        k.interpolation = document::Interpolation::Bezier;
        p.keys.push_back(k);
    }
    return p;
}

// Builds the layer's records at `t` and evaluates them, as the layer builder and the layer
// evaluation do per frame.
std::size_t frame(const document::EffectList& effects, double t) {
    std::vector<AnimatedLayerEffect> records;
    std::vector<AnimatedMask> masks;
    build_layer_effects(effects, base::Time{static_cast<std::int64_t>(t * 1000), 1000}, 1920, 1080,
                        1, records, masks);
    std::size_t n = 0;
    for (const auto& r : records) {
        benchmark::DoNotOptimize(evaluate_effect_params(r, t));
        ++n;
    }
    n += masks_at(masks, t).size();
    return n;
}

void BM_TenTypicalEffects(benchmark::State& state) {
    const document::EffectList effects = document::share(std::vector<Effect>{
        effect("blur.gaussian", {{"strength", ramp(0, 40)}}),
        effect("color.basic", {{"exposure", ramp(-1, 1)}, {"vignette", Param::number(30)}}),
        effect("sharpen"),
        effect("glow", {{"strength", ramp(10, 80)}}),
        effect("noise"),
        effect("brightness", {{"contrast", ramp(-20, 20)}}),
        effect("mask_ellipse"),
        effect("shadow"),
        effect("letterbox", {{"height", ramp(0, 12)}}),
        effect("green_screen"),
    });
    double t = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(frame(effects, t));
        t += 1.0 / 30;
        if (t > 3) t = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TenTypicalEffects)->Unit(benchmark::kMicrosecond);

// A 65^3 table: a marker comment line of fixed width first, then the identity cube.
std::string cube_65() {
    std::string text = "# 0000000000\nLUT_3D_SIZE 65\n";
    char row[64];
    for (int b = 0; b < 65; ++b)
        for (int g = 0; g < 65; ++g)
            for (int r = 0; r < 65; ++r) {
                std::snprintf(row, sizeof row, "%.6f %.6f %.6f\n", r / 64.0, g / 64.0, b / 64.0);
                text += row;
            }
    return text;
}

const std::string& cube_text() {
    static const std::string text = cube_65();
    return text;
}

// Nanoseconds a shell command takes, the best of three runs; 0 when it fails.
double command_ns(const std::string& command) {
    double best = 0;
    for (int run = 0; run < 3; ++run) {
        const auto start = std::chrono::steady_clock::now();
        FILE* pipe = ::popen(command.c_str(), "r");
        if (pipe == nullptr) return 0;
        char buffer[256];
        while (fread(buffer, 1, sizeof buffer, pipe) > 0) {
        }
        const int status = ::pclose(pipe);
        const double ns =
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
                .count();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return 0;
        best = best == 0 ? ns : std::min(best, ns);
    }
    return best;
}

double elapsed_ns(std::chrono::steady_clock::time_point start, std::int64_t iterations) {
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
               .count() /
           static_cast<double>(iterations);
}

void BM_ColourFileOnAHit(benchmark::State& state) {
    const document::EffectList effects = document::share(
        std::vector<Effect>{effect("color.lut", {{"cube", Param{cube_text(), {}}}})});
    frame(effects, 0);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) benchmark::DoNotOptimize(frame(effects, 0));
    const double frame_ns = elapsed_ns(start, state.iterations());
    bench::ScratchFolder folder;
    std::ofstream(folder / "x.cube", std::ios::binary) << cube_text();
    if (const double b3sum =
            command_ns("b3sum --no-names --num-threads 1 '" + folder / "x.cube" + "'");
        b3sum > 0)
        state.counters["b3sum_ratio"] = frame_ns / b3sum;
}
BENCHMARK(BM_ColourFileOnAHit)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ColourFileOnAMiss(benchmark::State& state) {
    std::string text = cube_text();
    std::uint64_t serial = 0;
    double total_ns = 0;
    for (auto _ : state) {
        state.PauseTiming();
        char marker[16];
        std::snprintf(marker, sizeof marker, "%010llu", static_cast<unsigned long long>(++serial));
        text.replace(2, 10, marker);
        const document::EffectList effects =
            document::share(std::vector<Effect>{effect("color.lut", {{"cube", Param{text, {}}}})});
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(frame(effects, 0));
        total_ns += elapsed_ns(start, 1);
    }
    const double miss_ns = total_ns / static_cast<double>(state.iterations());
    bench::ScratchFolder folder;
    std::ofstream(folder / "x.cube", std::ios::binary) << cube_text();
    const std::string ffmpeg = "ffmpeg -v error -f lavfi -i color=s=64x64 ";
    const double with_lut =
        command_ns(ffmpeg + "-vf lut3d=file='" + folder / "x.cube" + "' -frames:v 1 -f null -");
    const double without = command_ns(ffmpeg + "-frames:v 1 -f null -");
    if (with_lut > without && without > 0)
        state.counters["lut3d_ratio"] = miss_ns / (with_lut - without);
}
BENCHMARK(BM_ColourFileOnAMiss)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
