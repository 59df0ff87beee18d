// Wall time of the 60 s 1080p cut of three films with two 1 s cross dissolves (dissolve_cut.hpp)
// beside the ffmpeg program and MLT's melt making the same cut with the writer's x264 settings.
// Every repetition runs the peers and ours back to back, so each ratio pairs runs under the same
// load: "vs_ffmpeg" and "vs_melt" are the export's time over each peer's, "vs_best" over the
// faster peer's (the goal is at most 1). The time column is the export's own; the medians of the
// repetitions are the figures to read. The process's heaps are set up as the program's are
// (base::use_program_heaps).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "base/free_memory.hpp"
#include "canvas/exporting/export_sequence.hpp"
#include "dissolve_cut.hpp"
#include "export_timing.hpp"

namespace {

using base::Time;

using Cut = bench::DissolveCut;

Cut& cut() {
    static Cut c = Cut::make();
    return c;
}

double command_seconds(const std::string& command, bool& ok) {
    return bench::seconds_of([&] { return std::system(command.c_str()) == 0; }, ok);
}

// The peers' times for one repetition, or nothing with the benchmark skipped, saying why.
struct PeerTimes {
    double ffmpeg = 0;
    double melt = 0;
};

std::optional<PeerTimes> time_peers(benchmark::State& state, const Cut& c) {
    if (!c.made) {
        state.SkipWithError("ffmpeg could not make the films");
        return std::nullopt;
    }
    PeerTimes peers;
    bool ok = false;
    peers.ffmpeg = command_seconds(c.ffmpeg_command(c.folder / "ffmpeg.mp4"), ok);
    if (!ok) {
        state.SkipWithError("ffmpeg could not make the cut");
        return std::nullopt;
    }
    peers.melt = command_seconds(c.melt_command(c.folder / "melt.mp4"), ok);
    if (!ok) {
        state.SkipWithError("melt could not make the cut");
        return std::nullopt;
    }
    return peers;
}

// Our time is the repetition's time; the peers' runs beside it are counters.
void report(benchmark::State& state, const PeerTimes& peers, const char* ours_name, double ours) {
    state.SetIterationTime(ours);
    state.counters["ffmpeg_s"] = peers.ffmpeg;
    state.counters["melt_s"] = peers.melt;
    state.counters[ours_name] = ours;
    state.counters["vs_ffmpeg"] = ours / peers.ffmpeg;
    state.counters["vs_melt"] = ours / peers.melt;
    state.counters["vs_best"] = ours / std::min(peers.ffmpeg, peers.melt);
    double load = 0;
    if (getloadavg(&load, 1) == 1) state.counters["load"] = load;
}

void BM_ExportCut(benchmark::State& state, canvas::exporting::DrawPath path) {
    Cut& c = cut();
    for (auto _ : state) {
        const std::optional<PeerTimes> peers = time_peers(state, c);
        if (!peers) return;
        bool ok = false;
        canvas::exporting::ExportOptions options;
        options.path = path;
        bench::QuietProgress sink;
        std::string failure;
        const double ours = bench::seconds_of(
            [&] {
                auto done = canvas::exporting::export_sequence(
                    c.project, c.cache, std::nullopt, c.folder / "lumora.mp4",
                    {"same_as_sequence", {}, {}, {}}, false, sink, options);
                if (!done) failure = done.error().text;
                return done.has_value();
            },
            ok);
        if (!ok) return state.SkipWithError(failure.c_str());
        report(state, *peers, "export_s", ours);
    }
}

// The pictures alone: the same cut's 1800 frames built, drawn on the processor's draw workers
// and taken in order, with no writer, beside the peers' whole cut.
void BM_ExportFramesOnly(benchmark::State& state) {
    Cut& c = cut();
    namespace ex = canvas::exporting;
    const document::Sequence& sequence = *c.project->timeline.sequences->front();
    for (auto _ : state) {
        const std::optional<PeerTimes> peers = time_peers(state, c);
        if (!peers) return;
        bool ok = false;
        const ex::DrawPlan plan =
            ex::plan_draw_workers(ex::DrawPath::Processor, false, ex::online_processor_count());
        ex::PipelineSettings settings{sequence, Time{0, 1}, {30, 1},  1920,
                                      1080,     1800,       plan.gpu, plan.workers};
        ex::BuildFrame build = [&c, frames = ex::sequence_frames()](const document::Sequence& s,
                                                                    Time t, double scale) {
            return frames(c.project, c.cache, s, t, scale, false, nullptr);
        };
        compositor::DrawExportFrame draw =
            [](compositor::ExportRenderer& renderer, const compositor::ExportDrawRequest& request,
               double t) { return ex::draw_export_frame(renderer, *request.composition, t); };
        const double ours = bench::seconds_of(
            [&] {
                ex::ExportFrameSource source(std::make_unique<ex::ExportPipeline>(
                    std::move(settings), std::move(build), std::move(draw)));
                for (std::int64_t n = 0; n < 1800; ++n)
                    if (!source.frame(n)) return false;
                return true;
            },
            ok);
        if (!ok) return state.SkipWithError("a frame did not come");
        report(state, *peers, "frames_s", ours);
    }
}

BENCHMARK(BM_ExportFramesOnly)
    ->Unit(benchmark::kSecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3);
BENCHMARK_CAPTURE(BM_ExportCut, processor, canvas::exporting::DrawPath::Processor)
    ->Unit(benchmark::kSecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3);
BENCHMARK_CAPTURE(BM_ExportCut, gpu, canvas::exporting::DrawPath::Gpu)
    ->Unit(benchmark::kSecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
    base::use_program_heaps();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
