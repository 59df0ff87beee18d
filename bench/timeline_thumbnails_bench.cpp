// The timeline's thumbnail task: a 60 s 1080p30 H.264 movie's 60 tiles of level 0 (one a
// second, fitted into 100 x 56) decoded into a fresh frame cache, beside ffmpeg making the same
// tiles (`ffmpeg -i f.mp4 -vf fps=1,scale=100:56:flags=area -f null -`), paired in each
// iteration. Reports tiles per second for both and ours over ffmpeg's.
//   timeline_thumbnails_bench [--benchmark_...]

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <numeric>
#include <vector>

#include "generated_movie.hpp"
#include "peer_seconds.hpp"
#include "vantor_app/editor/state/timeline/thumbnails.hpp"

namespace {

constexpr int tiles = 60;

void Tiles(benchmark::State& state) {
    const auto movie = bench::generated_movie({"LUMORA_BENCH_THUMBNAIL_MOVIE",
                                               "lumora-bench-thumbnails-1080p30-60s.mp4",
                                               "testsrc2=size=1920x1080:rate=30:duration=60", 60});
    if (movie.empty()) {
        state.SkipWithError("ffmpeg could not make the movie");
        return;
    }
    std::vector<std::int64_t> indices(tiles);
    std::iota(indices.begin(), indices.end(), 0);
    double ours = 0, peer = 0;
    for (auto _ : state) {
        auto cache = std::make_shared<media::FrameCache>();
        const auto start = std::chrono::steady_clock::now();
        const auto left =
            vantor_app::editor::timeline::fill_timeline_thumbnails({{movie, 1, 0, indices}}, cache);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (!left.empty()) {
            state.SkipWithError("the task made no tiles");
            return;
        }
        state.SetIterationTime(took.count());
        ours += took.count();
        const double ffmpeg =
            bench::peer_seconds({"ffmpeg", "-nostdin", "-v", "error", "-i", movie.string(), "-vf",
                                 "fps=1,scale=100:56:flags=area", "-f", "null", "-"});
        if (ffmpeg <= 0) {
            state.SkipWithError("ffmpeg failed");
            return;
        }
        peer += ffmpeg;
    }
    const double n = double(state.iterations());
    state.counters["tiles_per_s"] = tiles * n / ours;
    state.counters["ffmpeg_tiles_per_s"] = tiles * n / peer;
    state.counters["over_ffmpeg"] = peer / ours;
}
BENCHMARK(Tiles)
    ->Name("Thumbnails/Level0")
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
