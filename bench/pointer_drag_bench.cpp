// One step of a clip drag on a large timeline: 5 or 50 video tracks of 400 clips each (2,000
// or 20,000 clips), one clip moved by ten frames per pointer move (the snap, the move, the
// commit that merges into the drag's step, the document's refresh and the editor's next frame),
// as a share of a 60 Hz frame (16.7 ms), and the move's own work without the frame.
//   pointer_drag_bench [--benchmark_...]

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdint>

#include "project_builder.hpp"
#include "timeline_fixture.hpp"
#include "vantor_app/editor/commands/pointer_tools.hpp"
#include "vantor_app/editor/window/pointer_drags.hpp"

namespace {

using namespace vantor_app::editor;
namespace pui = platform::ui;

constexpr double frame_seconds = 1.0 / 60;
constexpr std::size_t clips_per_track = 400;
// The in-process editor draws on Qt's offscreen platform.
const int offscreen = setenv("QT_QPA_PLATFORM", "offscreen", 0);

// At 100 px a second each clip lasts 1 s with 1 s between clips; track ids from 2, clip ids
// from 1000.
vantor_app::ai::testing::ProjectBuilder large_project(std::size_t tracks) {
    vantor_app::ai::testing::ProjectBuilder b({30, 1}, tracks, 1);
    std::uint64_t id = 1000;
    for (std::size_t t = 0; t < tracks; ++t)
        for (std::size_t c = 0; c < clips_per_track; ++c)
            b.add(2 + t, id++, base::Time(std::int64_t(2 * c)), base::Time(1));
    return b;
}

pui::Point window_point(float x, float y) {
    return {vantor_app::editor::testing::timeline_origin.x + track_header_width + x,
            vantor_app::editor::testing::timeline_origin.y + timeline_ruler_height + y};
}

// Argument 1: with the window's next frame; 0: the move's own work alone. Argument 2: the
// tracks.
void BM_OneMoveOfAClipDrag(benchmark::State& state) {
    const bool with_frame = state.range(0) == 1;
    const auto tracks = std::size_t(state.range(1));
    vantor_app::editor::testing::TimelineWindow f(large_project(tracks));
    f.w.window->settle();
    // The bottom row is V1; its first clip spans x 0 to 100.
    const float v1 = float(tracks - 1) * video_row_height + video_row_height / 2;
    f.run([&](EditorCx& cx) {
        on_timeline_mouse_down(
            cx, pui::MouseDownEvent{pui::MouseButton::left(), window_point(50, v1), {}, 1});
    });
    if (!f.editor().pending_drag) return state.SkipWithError("the press started no drag");
    std::chrono::duration<double> spent{};
    float x = 50;
    for (auto _ : state) {
        // Back and forth by ten frames, away from every snap point.
        x = x == 50 ? 83.4f : 50;
        f.w.test.advance_clock(std::chrono::milliseconds(16));
        const auto start = std::chrono::steady_clock::now();
        f.run([&](EditorCx& cx) {
            on_timeline_pointer_move(
                cx, pui::MouseMoveEvent{window_point(x, v1), pui::MouseButton::left(), {}});
        });
        if (with_frame) f.w.window->settle();
        spent += std::chrono::steady_clock::now() - start;
    }
    if (f.tab().edits.history.steps().size() != 2)
        state.SkipWithError("the drag did not make one step");
    state.counters["move_over_frame"] =
        spent.count() / static_cast<double>(state.iterations()) / frame_seconds;
}
BENCHMARK(BM_OneMoveOfAClipDrag)
    ->ArgNames({"frame", "tracks"})
    ->ArgsProduct({{1, 0}, {5, 50}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
