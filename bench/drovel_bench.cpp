// The codec helper as its parent meets it: a whole drovel process on a clip (start, sandbox,
// hello, probe, shutdown, exit) beside one ffprobe run on the same file, and the round trips
// of hello and probe requests within one session.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "drovel/testing/child_process.hpp"
#include "drovel/testing/wire.hpp"
#include "generated_movie.hpp"

namespace {

namespace wire = drovel::test;
using drovel::test::ChildProcess;

const std::string& clip() {
    static const std::string path =
        bench::generated_movie({"LUMORA_BENCH_DROVEL_FILE", "lumora-drovel-bench.mp4",
                                "testsrc2=size=320x240:rate=30:duration=2", 30})
            .string();
    return path;
}

using Clock = std::chrono::steady_clock;

// Milliseconds of one run of `program` with `args`, fed `input`; -1 when it did not exit with
// `expected_status`.
double run_once(const std::string& program, const std::vector<std::string>& args,
                const std::string& input, int expected_status) {
    const auto start = Clock::now();
    ChildProcess child(program, args);
    const auto ending = child.finish(input);
    const std::chrono::duration<double, std::milli> took = Clock::now() - start;
    return ending.status == expected_status ? took.count() : -1;
}

double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void BM_WholeSessionBesideFfprobe(benchmark::State& state) {
    constexpr int runs = 200;
    const std::string session = wire::hello(1) + wire::probe + wire::shutdown;
    for (auto _ : state) {
        std::vector<double> drovel_times, ffprobe_times;
        for (int i = 0; i < runs; ++i) {
            drovel_times.push_back(run_once(DROVEL_PROGRAM, {"--file", clip()}, session, 0));
            ffprobe_times.push_back(
                run_once("ffprobe", {"-v", "quiet", "-show_format", clip()}, "", 0));
        }
        if (std::ranges::count(drovel_times, -1) + std::ranges::count(ffprobe_times, -1) > 0) {
            state.SkipWithError("a run failed");
            return;
        }
        const double drovel_ms = median(drovel_times);
        const double ffprobe_ms = median(ffprobe_times);
        state.counters["drovel_median_ms"] = drovel_ms;
        state.counters["ffprobe_median_ms"] = ffprobe_ms;
        state.counters["drovel_per_ffprobe"] = drovel_ms / ffprobe_ms;
    }
}
BENCHMARK(BM_WholeSessionBesideFfprobe)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Requests answered one at a time, each reply read before the next request goes out.
void round_trips(benchmark::State& state, const std::string& request, const std::string& reply) {
    ChildProcess child(DROVEL_PROGRAM, {"--file", clip()});
    for (auto _ : state) {
        if (!child.write_input(request) || child.read_output(reply.size()) != reply) {
            state.SkipWithError("drovel did not answer");
            break;
        }
    }
    child.finish(wire::shutdown);
    state.SetItemsProcessed(state.iterations());
}

void BM_HelloRoundTrip(benchmark::State& state) {
    round_trips(state, wire::hello(1), wire::hello_reply);
}
BENCHMARK(BM_HelloRoundTrip)->UseRealTime();

void BM_ProbeRoundTrip(benchmark::State& state) {
    round_trips(state, wire::probe, wire::unsupported_reply);
}
BENCHMARK(BM_ProbeRoundTrip)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
