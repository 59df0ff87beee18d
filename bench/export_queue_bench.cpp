// A 60 s export through the editor's queue (queued from the tab, run on its job thread, its end
// handed back to the editor) beside `canvas::exporting::export_sequence` called directly on the
// same project, media cache and choice, paired in each repetition: "x_direct" is the queue's
// wall time over the direct call's (the goal is at most 1.02). The movie is ffmpeg's testsrc2
// with a sine, 1280 x 720 at 30 fps, on V1 and A1.
//   export_queue_bench [--benchmark_...]

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "canvas/exporting/export_sequence.hpp"
#include "export_queue_fixture.hpp"
#include "export_timing.hpp"
#include "vantor_app/editor/state/export_queue_jobs.hpp"

namespace {

using namespace vantor_app::editor;

// The in-process editor draws on Qt's offscreen platform.
const int offscreen = setenv("QT_QPA_PLATFORM", "offscreen", 0);

void BM_SixtySecondsThroughTheQueueBesideADirectExport(benchmark::State& state) {
    vantor_app::editor::testing::MovieTab t(60);
    const vantor_app::ai::ExportChoice& choice = *vantor_app::ai::resolve_ai_export_preset("same");
    double queued = 0, direct = 0;
    for (auto _ : state) {
        const std::filesystem::path through_queue = t.dir / "queued.mp4";
        const auto start = std::chrono::steady_clock::now();
        t.f.w.run(
            [&](EditorCx& cx) { queue_export(cx, choice, through_queue, false, false, false); });
        if (!t.wait_until_idle() || t.queue().entries.back().state != ExportJobState::Done)
            return state.SkipWithError("the queued export did not end done");
        const double ours =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        std::shared_ptr<const document::Project> project;
        std::shared_ptr<media::MediaCache> cache;
        t.f.w.run([&](EditorCx& cx) {
            const OpenDocument& tab = *cx.editor.active_document();
            project = std::make_shared<const document::Project>(tab.project());
            cache = tab.media_cache;
        });
        bench::QuietProgress sink;
        bool ok = false;
        const double floor = bench::seconds_of(
            [&]() -> bool {
                return canvas::exporting::export_sequence(project, cache, std::nullopt,
                                                          t.dir / "direct.mp4", choice.alias, false,
                                                          sink, {})
                    .has_value();
            },
            ok);
        if (!ok) return state.SkipWithError("the direct export failed");
        queued += ours;
        direct += floor;
        state.SetIterationTime(ours);
    }
    state.counters["queue_s"] = queued / double(state.iterations());
    state.counters["direct_s"] = direct / double(state.iterations());
    state.counters["x_direct"] = queued / direct;
}
BENCHMARK(BM_SixtySecondsThroughTheQueueBesideADirectExport)
    ->Unit(benchmark::kSecond)
    ->UseManualTime()
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
