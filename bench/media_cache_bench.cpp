// The media cache under the monitor's access: playback at 60 display ticks a second over a
// 25 frames-a-second clip, and scrubbing back and forth across it, each a 1000-frame walk at the
// monitor's 640-pixel width under the editor's frame budget. Reports the hit rate, the peak
// bytes the frame store held and the process's peak resident memory so far. Each repetition of
// the playback walk is paired with ffmpeg decoding and scaling the same frames just before it:
// "vs_ffmpeg" is the walk's time over ffmpeg's (the goal is at most 2), and the medians of the
// repetitions are the figures to read.
//
// LUMORA_BENCH_CACHE_FILE names the clip; by default a 40-second 720p testsrc2 clip is made on
// the first run as lumora-cache-bench.mp4 in the temporary folder, and kept for later runs.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "generated_movie.hpp"
#include "media/cache/media_cache.hpp"

namespace {

constexpr std::int64_t walk_frames = 1000;  // 40 s at 25 frames a second
constexpr std::uint32_t monitor_width = 640;
constexpr std::optional<media::FrameRate> clip_rate = media::FrameRate{25, 1};

const std::filesystem::path& bench_file() {
    static const std::filesystem::path file =
        bench::generated_movie({"LUMORA_BENCH_CACHE_FILE", "lumora-cache-bench.mp4",
                                "testsrc2=size=1280x720:rate=25:duration=40", 50});
    return file;
}

// Playback: every display tick asks for the frame under the playhead.
std::vector<double> playback_walk() {
    std::vector<double> times;
    for (std::int64_t tick = 0; tick * 25 < walk_frames * 60; ++tick) times.push_back(tick / 60.0);
    return times;
}

// Scrubbing: a playhead dragged by steps of up to 12 frames either way, with pauses where the
// same frame is asked for again, 1000 requests over the whole clip.
std::vector<double> scrub_walk() {
    std::mt19937 random(12);
    std::uniform_int_distribution<int> step(-12, 12);
    std::vector<double> times;
    std::int64_t frame = 0;
    for (std::int64_t k = 0; k < walk_frames; ++k) {
        frame = std::clamp<std::int64_t>(frame + step(random) + (k % 4 == 0 ? 4 : 0), 0,
                                         walk_frames - 1);
        times.push_back((static_cast<double>(frame) + 0.5) / 25.0);
    }
    return times;
}

double peak_resident_mib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// ffmpeg decoding the clip's frames and scaling them to the monitor's width, on all threads.
const std::string& ffmpeg_peer() {
    static const std::string command = "ffmpeg -nostdin -v error -i '" + bench_file().string() +
                                       "' -frames:v " + std::to_string(walk_frames) +
                                       " -vf scale=640:-2 -f null -";
    return command;
}

// The walk's wall time is the iteration's; with `paired`, ffmpeg's run before it is reported
// beside it.
void run_walk(benchmark::State& state, const std::vector<double>& times, bool paired) {
    if (bench_file().empty()) {
        state.SkipWithError("the benchmark clip could not be made");
        return;
    }
    std::uint64_t requests = 0;
    std::uint64_t hits = 0;
    std::uint64_t peak_bytes = 0;
    for (auto _ : state) {
        double theirs = 0;
        if (paired) {
            const auto start = std::chrono::steady_clock::now();
            if (std::system(ffmpeg_peer().c_str()) != 0)
                return state.SkipWithError("ffmpeg failed");
            theirs = seconds_since(start);
        }
        const auto start = std::chrono::steady_clock::now();
        const auto cache = media::MediaCache::create(media::CacheBudgets{});
        cache->set_sources({{1, bench_file()}});
        for (const double t : times) {
            benchmark::DoNotOptimize(cache->video_frame(1, clip_rate, monitor_width, t));
            peak_bytes = std::max(peak_bytes, cache->frames().total());
        }
        const double ours = seconds_since(start);
        state.SetIterationTime(ours);
        if (paired) {
            state.counters["ffmpeg_s"] = theirs;
            state.counters["vs_ffmpeg"] = ours / theirs;
        }
        requests += times.size();
        hits += cache->frames().hits();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(requests));
    state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(requests);
    state.counters["peak_cache_mib"] = static_cast<double>(peak_bytes) / 1048576.0;
    state.counters["peak_rss_mib"] = peak_resident_mib();
}

void BM_MonitorPlayback(benchmark::State& state) {
    run_walk(state, playback_walk(), true);
}
void BM_MonitorScrub(benchmark::State& state) {
    run_walk(state, scrub_walk(), false);
}

}  // namespace

BENCHMARK(BM_MonitorPlayback)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseManualTime();
BENCHMARK(BM_MonitorScrub)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

BENCHMARK_MAIN();
