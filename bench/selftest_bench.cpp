// The self-test, run once (a single iteration each):
//   SelfTest/Run: the whole run of the seven checks, its report thrown away; SelfTest/Check/...
//   each check alone, with "passed" 1 or 0;
//   SelfTest/DemoBuild: build_demo_project in a fresh folder against the plain tools making the
//   same files from buffers made beforehand (ImageMagick `convert` encoding the four RGB
//   pictures as PNG, `sox` writing the two sounds as 16-bit WAV); "ratio_to_tools" is our time
//   over theirs, the floor for making these files;
//   SelfTest/AuroraPicture: render_aurora_picture in ns per pixel beside numpy's float32 form
//   ("numpy_ns_per_pixel", the best of five renders timed inside Python).

#include <benchmark/benchmark.h>
#include <stdio.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "base/app_identity.hpp"
#include "scratch_folder.hpp"
#include "shell/lumora_identity.hpp"
#include "shell/selftest/aurora_picture.hpp"
#include "shell/selftest/demo_project.hpp"
#include "shell/selftest/runner.hpp"
#include "shell/selftest_signals.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Single quotes keep spaces and other shell characters in the path literal; the path itself must
// hold no single quote, which would end the quoting.
std::string quoted(const std::string& path) {
    return "'" + path + "'";
}

// `size` counts bytes, not elements. The stream is a temporary, so the file is flushed and closed
// by the time this returns and a tool started next reads all of it.
void write_bytes(const std::string& path, const void* data, std::size_t size) {
    std::ofstream(path, std::ios::binary)
        .write(static_cast<const char*>(data), std::streamsize(size));
}

void self_test_run(benchmark::State& state) {
    FILE* sink = std::fopen("/dev/null", "w");
    for (auto _ : state) {
        // Both output arguments get the same sink, so nothing the run prints mixes with the
        // benchmark's own table; its result survives only as the "status" counter.
        const int status = shell::selftest::run_checks(shell::selftest::self_test_checks(),
                                                       std::nullopt, sink, sink);
        state.counters["status"] = status;
    }
    std::fclose(sink);
}
BENCHMARK(self_test_run)->Name("SelfTest/Run")->Iterations(1)->Unit(benchmark::kMillisecond);

// The checks come from a list read at run time, so they are registered by a call from main, before
// the benchmarks run, and not by the BENCHMARK macro. Each lambda holds its own copy of `run`.
void register_checks() {
    for (const shell::selftest::SelfTestCheck& check : shell::selftest::self_test_checks())
        benchmark::RegisterBenchmark(("SelfTest/Check/" + std::string(check.name)).c_str(),
                                     [run = check.run](benchmark::State& state) {
                                         // A check that fails still counts as a finished
                                         // benchmark; only the counter tells the two apart.
                                         for (auto _ : state)
                                             state.counters["passed"] = run() ? 1 : 0;
                                     })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
}

// The demo's four pictures as raw RGB and its two sounds as raw interleaved float32, ready for
// the tools; the file names of each.
struct ToolInputs {
    std::vector<std::string> pictures, sounds;
    // Parallel to `sounds`: entry i is the channel count of sound i, which a raw file cannot tell
    // by itself.
    std::vector<int> sound_channels;
};

// Only paths are returned, so `folder` has to outlive the result.
ToolInputs write_tool_inputs(const bench::ScratchFolder& folder) {
    ToolInputs inputs;
    const float looks[4][2] = {{0.0f, 0.0f}, {0.3f, 0.0f}, {0.6f, 0.0f}, {0.2f, 0.8f}};
    for (std::uint32_t shot = 0; shot < 4; ++shot) {
        // The raw file has no header: run_tools reads it as 1280 x 720 with three 8-bit values a
        // pixel, 2,764,800 bytes.
        const auto pixels =
            shell::selftest::render_aurora_picture(shot, looks[shot][0], looks[shot][1]);
        inputs.pictures.push_back(folder / ("shot" + std::to_string(shot) + ".rgb"));
        write_bytes(inputs.pictures.back(), pixels.data(), pixels.size());
    }
    for (const auto signal : {&shell::selftest_speech_signal, &shell::selftest_music_signal}) {
        const auto sound = signal();
        // A signal that gives nothing adds to neither list, so their indices stay in step.
        if (!sound) continue;
        std::vector<float> interleaved;
        // The first channel sets the length, so there must be at least one channel and the others
        // must be no shorter.
        const std::size_t frames = sound->channels.front().size();
        // Sample i of channel c lands at i * channels + c: in stereo, sample 3 of the second
        // channel is value 7.
        for (std::size_t i = 0; i < frames; ++i)
            for (const auto& channel : sound->channels) interleaved.push_back(channel[i]);
        // The number is the list's size before the push, so the files count up from sound0 without
        // gaps.
        inputs.sounds.push_back(folder / ("sound" + std::to_string(inputs.sounds.size()) + ".f32"));
        inputs.sound_channels.push_back(int(sound->channels.size()));
        write_bytes(inputs.sounds.back(), interleaved.data(), interleaved.size() * sizeof(float));
    }
    return inputs;
}

// Runs one process per file, one after another, and stops at the first that fails. Each result
// lies beside its input, as shot0.rgb.png. The time therefore includes starting the processes.
bool run_tools(const ToolInputs& inputs) {
    for (const std::string& raw : inputs.pictures)
        if (std::system(
                ("convert -size 1280x720 -depth 8 rgb:" + quoted(raw) + " " + quoted(raw + ".png"))
                    .c_str()) != 0)
            return false;
    for (std::size_t i = 0; i < inputs.sounds.size(); ++i)
        if (std::system(("sox -t f32 -r 48000 -c " + std::to_string(inputs.sound_channels[i]) +
                         " " + quoted(inputs.sounds[i]) + " -b 16 " +
                         quoted(inputs.sounds[i] + ".wav"))
                            .c_str()) != 0)
            return false;
    return true;
}

void demo_build(benchmark::State& state) {
    const bench::ScratchFolder folder;
    // Made ahead of both timings, so rendering the buffers counts for neither side.
    const ToolInputs inputs = write_tool_inputs(folder);
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const auto project = shell::selftest::build_demo_project(folder / "demo");
        ours = seconds_since(start);
        // SkipWithError marks the run as failed but does not leave the loop's body, so the tools
        // still run and are timed.
        if (!project) state.SkipWithError(project.error().c_str());
        const auto tools_start = Clock::now();
        if (!run_tools(inputs)) state.SkipWithError("convert or sox failed");
        theirs = seconds_since(tools_start);
        // Manual time reports our build alone; the tools' share of the iteration shows only in the
        // counters.
        state.SetIterationTime(ours);
    }
    state.counters["tools_ms"] = theirs * 1e3;
    state.counters["ratio_to_tools"] = theirs > 0 ? ours / theirs : 0;
}
BENCHMARK(demo_build)
    ->Name("SelfTest/DemoBuild")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void aurora_picture(benchmark::State& state) {
    double total = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        // DoNotOptimize keeps the unused picture from being optimised away. The temporary dies at
        // the end of this statement, so freeing it is timed too.
        benchmark::DoNotOptimize(shell::selftest::render_aurora_picture(0, 0, 0));
        const double taken = seconds_since(start);
        total += taken;
        state.SetIterationTime(taken);
    }
    const double pixels = double(shell::selftest::aurora_width) * shell::selftest::aurora_height;
    // The mean over all iterations: 10 renders of 1,000,000 pixels in 0.2 s in total give 20 ns.
    state.counters["ns_per_pixel"] = total * 1e9 / (double(state.iterations()) * pixels);
    FILE* pipe = ::popen(
        (std::string(LUMORA_PYTHON) + " " + LUMORA_AURORA_REFERENCE + " time 5").c_str(), "r");
    // Stays 0 when Python cannot be started or prints no number first.
    double numpy = 0;
    if (pipe != nullptr) {
        if (std::fscanf(pipe, "%lf", &numpy) != 1) numpy = 0;
        ::pclose(pipe);
    }
    state.counters["numpy_ns_per_pixel"] = numpy;
}
BENCHMARK(aurora_picture)
    ->Name("SelfTest/AuroraPicture")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    base::publish_app_identity(shell::lumora_identity());
    // Has to come before RunSpecifiedBenchmarks, which runs only what is registered by then; the
    // BENCHMARK macros have registered theirs before main starts.
    register_checks();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
