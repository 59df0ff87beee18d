#pragma once
// The editor window's frames as a benchmark counts them: each iteration advances the test clock
// by a frame, runs a step on the editor and draws the frame it asks for; "frame_share" is the
// mean time as a share of a 60 Hz frame (16.7 ms). The in-process editor draws on Qt's offscreen
// platform.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>

#include "editor_window_fixture.hpp"

namespace bench {

inline constexpr double frame_seconds = 1.0 / 60;
inline const int offscreen_platform = setenv("QT_QPA_PLATFORM", "offscreen", 0);

template <class Step>
void editor_frames(benchmark::State& state, vantor_app::editor::testing::EditorWindow& w, Step step) {
    w.window->settle();
    std::chrono::duration<double> spent{};
    for (auto _ : state) {
        w.test.advance_clock(std::chrono::milliseconds(16));
        const auto start = std::chrono::steady_clock::now();
        w.run([&](vantor_app::editor::EditorCx& cx) {
            step(cx);
            cx.notify();
        });
        w.window->settle();
        spent += std::chrono::steady_clock::now() - start;
    }
    state.counters["frame_share"] =
        spent.count() / static_cast<double>(state.iterations()) / frame_seconds;
}

}  // namespace bench
