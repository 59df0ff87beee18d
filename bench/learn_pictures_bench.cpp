// The learn guides' pictures as the learn panel decodes them for its first list, on the
// background executor since together they take several frames: every guide's picture through
// the start screen's thumbnail decoder, beside a 60 Hz frame (16.7 ms), and one picture beside
// ImageMagick's convert reducing the same file.

#include <benchmark/benchmark.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

#include "scratch_folder.hpp"
#include "shell/home/thumbnails.hpp"
#include "vantor_app/learn/guide_catalogue.hpp"

namespace {

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// All thirteen decodes, which the panel's picture cache makes once per program run.
void BM_EveryGuidePictureBesideAFrame(benchmark::State& state) {
    const auto guides = vantor_app::learn::learn_guides();
    double seconds = 0;
    std::int64_t rounds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (const auto& guide : guides)
            benchmark::DoNotOptimize(shell::home::decode_thumbnail(guide.picture));
        seconds += seconds_since(start);
        ++rounds;
    }
    state.counters["ratio_to_60Hz_frame"] = seconds / double(rounds) / (1.0 / 60);
}
BENCHMARK(BM_EveryGuidePictureBesideAFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The picture of "cut", and convert reducing it to the same 480 × 300, in turn.
void BM_OneGuidePictureBesideConvert(benchmark::State& state) {
    const auto guides = vantor_app::learn::learn_guides();
    const auto& picture = guides[2].picture;
    bench::ScratchFolder folder;
    const std::string jpeg = folder / "cut.jpg";
    std::ofstream(jpeg, std::ios::binary)
        .write(reinterpret_cast<const char*>(picture.data()), std::streamsize(picture.size()));
    const std::string peer =
        "convert '" + jpeg + "' -filter Box -resize 480x480 '" + (folder / "out.png") + "'";
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(shell::home::decode_thumbnail(picture));
        ours += seconds_since(start);
        start = std::chrono::steady_clock::now();
        const int status = std::system(peer.c_str());
        theirs += seconds_since(start);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("convert failed");
    }
    state.counters["ratio_to_convert"] = ours / theirs;
}
BENCHMARK(BM_OneGuidePictureBesideConvert)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
