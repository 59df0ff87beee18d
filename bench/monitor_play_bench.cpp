// The whole 1440 x 900 editor window while the monitor plays: each frame the clock moves on by
// a frame, a new 960 x 540 picture is presented, the level meters move, and the window is drawn
// and rastered into its kept canvas. The monitor's picture takes both paths in the same run, in
// alternating blocks of frames: painted as an image (what a device that only reads back, such
// as lavapipe, gets), and drawn by the GPU canvas that the canvas option forces onto such a
// device, whose read-back is painted. Reports each path's share of a 60 Hz frame (16.7 ms) and
// the GPU path's time over the image path's.
//   monitor_play_bench [--benchmark_...]

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "editor_frames.hpp"
#include "editor_window_fixture.hpp"
#include "gpu/device.hpp"
#include "platform/ui/renderer.hpp"
#include "platform/ui/test_window.hpp"
#include "project_builder.hpp"
#include "vantor_app/editor/state/monitor/playback.hpp"
#include "vantor_app/editor/state/monitor_canvas.hpp"

namespace {

namespace pui = platform::ui;
using base::Time;
using vantor_app::editor::EditorCx;
using vantor_app::editor::MonitorCanvas;

using bench::frame_seconds;
constexpr pui::Size window_size{1440, 900};
constexpr std::uint32_t picture_width = 960, picture_height = 540;
// Frames per block of one path; the first of each block (the switch) is not counted.
constexpr int block = 16;
// The device-less sound engine (editor_frames.hpp picks Qt's offscreen platform).
const int no_audio = setenv("VANTOR_NO_AUDIO", "1", 1);

// A picture whose bands move with `n`, so that every frame differs.
std::shared_ptr<const std::vector<std::uint8_t>> picture(int n) {
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(std::size_t(picture_width) *
                                                             picture_height * 4);
    for (std::uint32_t y = 0; y < picture_height; ++y)
        for (std::uint32_t x = 0; x < picture_width; ++x) {
            std::uint8_t* p = bytes->data() + (std::size_t(y) * picture_width + x) * 4;
            p[0] = std::uint8_t(y + n * 3);
            p[1] = std::uint8_t((x + y) / 4);
            p[2] = std::uint8_t(x + n * 5);
            p[3] = 255;
        }
    return bytes;
}

void Playing(benchmark::State& state) {
    if (!gpu::gpu_device()) {
        state.SkipWithError("no GPU device");
        return;
    }
    vantor_app::editor::testing::EditorWindow w;
    w.window->resize(window_size);
    vantor_app::ai::testing::ProjectBuilder builder;
    builder.add(2, 1000, Time{0}, Time{600});
    w.open(builder.build());
    w.window->window().set_dump_enabled(false);
    w.run([](EditorCx& cx) { vantor_app::editor::monitor::start_playback(cx, 1.0); });
    w.window->settle();
    pui::SceneRenderer renderer;
    (void)renderer.render(w.window->scene(), window_size, 1, pui::transparent_black());
    // Pictures made ahead, so that making them is not timed.
    std::vector<std::shared_ptr<const std::vector<std::uint8_t>>> pictures;
    for (int n = 0; n < 32; ++n) pictures.push_back(picture(n));

    std::chrono::duration<double> spent[2]{};
    long counted[2]{};
    long n = 0;
    for (auto _ : state) {
        const int path = int(n / block % 2);
        if (n % block == 0)
            w.run([&](EditorCx& cx) {
                (void)cx.app().update(cx.editor.monitor_canvas,
                                      [&](MonitorCanvas& monitor, pui::Context<MonitorCanvas>&) {
                                          monitor.force_gpu = path == 1;
                                      });
            });
        const auto start = std::chrono::steady_clock::now();
        w.test.advance_clock(std::chrono::microseconds(16667));
        w.run([&](EditorCx& cx) {
            cx.editor.frame_view.present(pictures[std::size_t(n % 32)], picture_width,
                                         picture_height);
            if (auto& sound = cx.editor.playback_sound) {
                sound->master_left = float(n % 60) / 60;
                sound->master_right = float((n + 30) % 60) / 60;
            }
            cx.notify();
        });
        w.window->draw();
        benchmark::DoNotOptimize(
            renderer.render(w.window->scene(), window_size, 1, pui::transparent_black()));
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        if (n % block != 0) {
            spent[path] += took;
            ++counted[path];
        }
        ++n;
    }
    const double image = counted[0] ? spent[0].count() / double(counted[0]) : 0;
    const double gpu = counted[1] ? spent[1].count() / double(counted[1]) : 0;
    state.counters["image_of_60Hz"] = image / frame_seconds;
    state.counters["gpu_of_60Hz"] = gpu / frame_seconds;
    state.counters["gpu_over_image"] = image > 0 ? gpu / image : 0;
    state.counters["read_back_only"] = gpu::gpu_device()->read_back_only ? 1 : 0;
}
BENCHMARK(Playing)
    ->Name("Monitor/Playing")
    ->Iterations(20 * 2 * block)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
