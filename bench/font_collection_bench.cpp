// A cold build of the font collection (fontconfig's list, the folder walk, mapping and
// registering every face) beside fc-list listing the same fonts.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "text/font_collection.hpp"

namespace {

void scan_font_collection(benchmark::State& state) {
    const text::FontSources sources = text::system_font_sources();
    std::size_t faces = 0;
    for (auto _ : state) {
        const auto collection = text::FontCollection::scan(sources);
        faces = 0;
        for (const auto& family : collection->families()) faces += family.faces.size();
        benchmark::DoNotOptimize(faces);
    }
    state.counters["faces"] = double(faces);
}

void fc_list(benchmark::State& state) {
    for (auto _ : state) {
        if (std::system("fc-list > /dev/null") != 0) state.SkipWithError("fc-list failed");
    }
}

BENCHMARK(scan_font_collection)->Unit(benchmark::kMillisecond);
BENCHMARK(fc_list)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
