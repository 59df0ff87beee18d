// The timeline's thumbnail task: a 60 s 1080p30 H.264 movie's 60 tiles of level 0 (one a
// second, fitted into 100 x 56) decoded into a fresh frame cache, beside ffmpeg making the same
// tiles (`ffmpeg -i f.mp4 -vf fps=1,scale=100:56:flags=area -f null -`), paired in each
// iteration, which of the two goes first alternating. Reports tiles per second for both;
// "x_ffmpeg" is our total time over ffmpeg's (goal: at most 1.0), "x_ffmpeg_min" and
// "x_ffmpeg_max" the range of the iterations' ratios, "load" the one-minute load average at
// the end.
//   timeline_thumbnails_bench [--benchmark_...]

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <numeric>
#include <vector>

#include "alternating_pairs.hpp"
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
    const auto our_seconds = [&]() -> double {
        auto cache = std::make_shared<media::FrameCache>();
        const auto start = std::chrono::steady_clock::now();
        const auto left =
            vantor_app::editor::timeline::fill_timeline_thumbnails({{movie, 1, 0, indices}}, cache);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        return left.empty() ? took.count() : -1;
    };
    const auto ffmpeg_seconds = [&] {
        return bench::peer_seconds({"ffmpeg", "-nostdin", "-v", "error", "-i", movie.string(),
                                    "-vf", "fps=1,scale=100:56:flags=area", "-f", "null", "-"});
    };
    bench::AlternatingPairs pairs("ffmpeg");
    for (auto _ : state) {
        const bench::PairSeconds pair = pairs.run(our_seconds, ffmpeg_seconds);
        if (pair.failed()) {
            state.SkipWithError(pair.ours < 0 ? "the task made no tiles" : "ffmpeg failed");
            return;
        }
        state.SetIterationTime(pair.ours);
    }
    const double n = double(state.iterations());
    state.counters["tiles_per_s"] = tiles * n / pairs.ours_total();
    state.counters["ffmpeg_tiles_per_s"] = tiles * n / pairs.peer_total();
    pairs.set_counters(state);
}
BENCHMARK(Tiles)
    ->Name("Thumbnails/Level0")
    ->Iterations(6)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
