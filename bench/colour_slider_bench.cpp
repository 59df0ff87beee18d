// One step of a colour slider drag on a large timeline: 50 video tracks of 2,000 clips each
// (100,000 clips), the selected clip's exposure moved each time (the project copied with the
// change, the commit that merges into the drag's step, the document's refresh and, with
// argument 1, the editor's next frame), as a share of a 60 Hz frame (16.7 ms).
//   colour_slider_bench [--benchmark_...]

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "editor_frames.hpp"
#include "project_builder.hpp"
#include "timeline_fixture.hpp"
#include "vantor_app/editor/commands/colour_commands.hpp"

namespace {

using namespace vantor_app::editor;

using bench::frame_seconds;
constexpr std::size_t tracks = 50;
constexpr std::size_t clips_per_track = 2000;

// Each clip lasts 1 s with 1 s between clips; track ids from 2, clip ids from 1000.
vantor_app::ai::testing::ProjectBuilder large_project() {
    vantor_app::ai::testing::ProjectBuilder b({30, 1}, tracks, 1);
    std::uint64_t id = 1000;
    for (std::size_t t = 0; t < tracks; ++t)
        for (std::size_t c = 0; c < clips_per_track; ++c)
            b.add(2 + t, id++, base::Time(std::int64_t(2 * c)), base::Time(1));
    return b;
}

// Argument: 1 with the window's next frame, 0 the change's own work alone.
void BM_OneExposureChangeOn100000Clips(benchmark::State& state) {
    const bool with_frame = state.range(0) == 1;
    vantor_app::editor::testing::TimelineWindow f(large_project());
    constexpr std::uint64_t clip = 1000 + clips_per_track * (tracks - 1);
    f.run([](EditorCx& cx) {
        cx.editor.active_document()->edits.selection.clips = {clip};
        cx.editor.workspace = EditorWorkspace::Colour;
    });
    f.w.window->settle();
    std::chrono::duration<double> spent{};
    double exposure = 0;
    for (auto _ : state) {
        exposure = exposure > 2 ? 0 : exposure + 0.01;
        f.w.test.advance_clock(std::chrono::milliseconds(16));
        const auto start = std::chrono::steady_clock::now();
        f.run([&](EditorCx& cx) {
            update_editor_colour_basic(cx, clip, "exposure", base::Time(0), exposure);
        });
        if (with_frame) f.w.window->settle();
        spent += std::chrono::steady_clock::now() - start;
    }
    if (f.tab().edits.history.steps().size() != 2)
        state.SkipWithError("the slider's changes did not make one step");
    state.counters["change_over_frame"] =
        spent.count() / static_cast<double>(state.iterations()) / frame_seconds;
}
BENCHMARK(BM_OneExposureChangeOn100000Clips)
    ->ArgName("frame")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
