// Snapping a pointer time on a sequence of 20,000 clips (10 tracks of 2,000, one clip excluded
// as a drag excludes the clips it moves), beside sorting the sequence's 40,002 snap times alone
// (every clip's start and end, the playhead and 0, in track order) in the same run:
// "over_sort" is one snap_time call as a share of one sort.
//   snap_bench [--benchmark_...]

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "project_builder.hpp"
#include "timeline_fixture.hpp"
#include "vantor_app/editor/commands/snapping.hpp"

namespace {

using namespace vantor_app::editor;
using base::Time;

constexpr std::size_t tracks = 10;
constexpr std::size_t clips_per_track = 2000;
// The in-process editor draws on Qt's offscreen platform.
const int offscreen = setenv("QT_QPA_PLATFORM", "offscreen", 0);

// Clip k of track j lasts 1 s from 2k + j / 10 s; clip ids from 1000.
vantor_app::ai::testing::ProjectBuilder large_project() {
    vantor_app::ai::testing::ProjectBuilder b({30, 1}, tracks, 1);
    std::uint64_t id = 1000;
    for (std::size_t j = 0; j < tracks; ++j)
        for (std::size_t k = 0; k < clips_per_track; ++k)
            b.add(2 + j, id++, Time::normalize(std::int64_t(20 * k + j), 10), Time(1));
    return b;
}

// The times snapping considers, in the order the sequence holds them.
std::vector<Time> sequence_times(const document::Sequence& sequence, Time playhead) {
    std::vector<Time> times;
    for (const auto& track : *sequence.video_tracks)
        for (const document::ClipRef clip : track->clips) {
            times.push_back(clip.start());
            times.push_back(clip.end());
        }
    times.push_back(playhead);
    times.push_back(Time{});
    return times;
}

// The fastest of `runs` sorts of a fresh copy of the times, in seconds.
double sort_seconds(const std::vector<Time>& times, int runs) {
    double best = 1e9;
    std::vector<Time> copy;
    for (int i = 0; i < runs; ++i) {
        copy = times;
        const auto start = std::chrono::steady_clock::now();
        std::ranges::sort(copy);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() -
                                                            start).count());
        benchmark::DoNotOptimize(copy.data());
    }
    return best;
}

void BM_SnapTimeOnTwentyThousandClips(benchmark::State& state) {
    vantor_app::editor::testing::TimelineWindow f(large_project());
    const std::vector<Time> times = sequence_times(f.sequence(), f.tab().playhead);
    if (times.size() != 2 * tracks * clips_per_track + 2)
        return state.SkipWithError("the sequence does not hold the clips");
    const double sort = sort_seconds(times, 20);
    const std::uint64_t excluded[] = {1000 + clips_per_track / 2};
    std::chrono::duration<double> spent{};
    f.run([&](EditorCx& cx) {
        std::int64_t step = 0;
        for (auto _ : state) {
            // Pointer times spread over the sequence, some within reach of an edge.
            const Time t = Time::normalize((step = (step + 7919) % 400000), 100);
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(snap_time(cx, t, excluded));
            spent += std::chrono::steady_clock::now() - start;
        }
    });
    state.counters["sort_us"] = sort * 1e6;
    state.counters["over_sort"] = spent.count() / double(state.iterations()) / sort;
}
BENCHMARK(BM_SnapTimeOnTwentyThousandClips)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
