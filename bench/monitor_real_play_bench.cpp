// Ten seconds of a 1080p30 movie played through in the editor's real window: a Qt window (the X
// display's when DISPLAY names one, as under Xvfb, else Qt's offscreen platform) on the real
// event loop, the monitor's frames rendered by the program's own renders on its background
// threads, the sound on the device-less engine. Reports the frames the monitor presented while
// playing against the 300 frames the sequence holds (the most it can show), the frames dropped,
// and the rate the monitor's readout showed over the last second of playback.
//   xvfb-run -s "-screen 0 1920x1080x24" monitor_real_play_bench
// The movie is made once by ffmpeg (bench/generated_movie.hpp); LUMORA_PLAY_MOVIE names another.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QTest>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "editor_key_probe.hpp"
#include "editor_window_fixture.hpp"
#include "generated_movie.hpp"
#include "platform/kit/assets.hpp"
#include "platform/ui/qt_platform.hpp"
#include "shell/media_import.hpp"
#include "ui/theme/app_assets.hpp"
#include "vantor_app/editor/state/monitor/playback.hpp"
#include "vantor_app/editor/state/monitor/readouts.hpp"

namespace {

namespace pui = platform::ui;
using base::Time;
using vantor_app::editor::EditorContinuation;
using vantor_app::editor::EditorCx;

constexpr int seconds = 10;
constexpr int rate = 30;
const bench::MovieRecipe movie_recipe{"LUMORA_PLAY_MOVIE", "lumora-play-1080p30-10s.mp4",
                                      "testsrc2=size=1920x1080:rate=30:duration=10", 30};
const int no_audio = setenv("VANTOR_NO_AUDIO", "1", 1);

// A 1080p30 sequence whose V1 shows the movie from 0 to its end.
std::optional<document::Project> movie_project(const std::filesystem::path& movie) {
    auto item = shell::import_media_item(movie, 3);
    if (!item) return std::nullopt;
    document::Project project;
    document::Sequence sequence = document::Sequence::create(1, "Main", {1920, 1080, {rate, 1}});
    document::Track v1 = document::Track::create(2, document::TrackKind::Video, "V1");
    (void)v1.insert_clip(
        document::Clip::create(10, document::MediaSource{3}, Time{}, Time{seconds}));
    document::make_mut(sequence.video_tracks).push_back(document::share(std::move(v1)));
    document::make_mut(project.timeline.media).push_back(document::share(std::move(*item)));
    document::make_mut(project.timeline.sequences).push_back(document::share(std::move(sequence)));
    project.active = 1;
    project.timeline.next_id = 11;
    return project;
}

struct RealEditor {
    static inline int argc = 1;
    static inline char name[] = "monitor_real_play_bench";
    static inline char* argv[] = {name, nullptr};

    vantor_app::editor::testing::ScopedDataHome data;
    std::optional<pui::Application> app;
    std::shared_ptr<vantor_app::editor::EditorApplication> application =
        std::make_shared<vantor_app::editor::EditorApplication>();
    std::optional<pui::WindowHandle<platform::kit::Root>> handle;

    RealEditor() {
        app.emplace(std::make_unique<pui::QtPlatform>(argc, argv),
                    std::make_unique<ui::AppAssets>(platform::kit::asset_source()));
        shell::set_app(shell::lumora_identity());
        shell::install_app_hooks(*app, application->hooks());
        vantor_app::editor::testing::bind_as_the_bootstrap_does(*app);
        pui::WindowOptions options;
        options.size = {1600, 1000};
        options.title = "Lumora playback bench";
        handle = *app->open_window<platform::kit::Root>(options, [&](pui::Window& w, pui::App& a) {
            return platform::kit::Root::create(application->open_root(w, a, {}), a);
        });
        app->set_global(shell::MainWindow{*handle});
    }
    ~RealEditor() {
        if (handle && app->find_window(handle->id())) app->close_window(handle->id());
    }

    template <class F>
    void run(F&& f) {
        EditorContinuation("bench step", std::nullopt, [&](EditorCx& cx) { f(cx); })(*app);
    }
    const vantor_app::editor::Editor& editor() {
        return app->read(*vantor_app::editor::editor_window_global(*app)->editor.upgrade());
    }
    // Whether the monitor shows a picture of the movie, not black.
    bool shows_picture() {
        const auto frame = editor().frame_view.presented();
        if (!frame || !frame->bgra) return false;
        for (std::size_t i = 0; i + 2 < frame->bgra->size(); i += 4)
            if ((*frame->bgra)[i] > 16 || (*frame->bgra)[i + 1] > 16 || (*frame->bgra)[i + 2] > 16)
                return true;
        return false;
    }
    std::uint64_t generation() {
        const auto frame = editor().frame_view.presented();
        return frame ? frame->generation : 0;
    }
    // The event loop runs until the monitor's frame is in and nothing renders for 0.2 s.
    void settle() {
        int quiet = 0;
        std::uint64_t last = generation();
        for (int i = 0; i < 1500 && quiet < 10; ++i) {
            QTest::qWait(20);
            const std::uint64_t now = generation();
            quiet = now == last && now > 0 && !editor().frame_request.in_flight ? quiet + 1 : 0;
            last = now;
        }
    }
};

void BM_PlayTenSecondsOf1080p(benchmark::State& state) {
    const std::filesystem::path movie = bench::generated_movie(movie_recipe);
    if (movie.empty()) {
        state.SkipWithError("ffmpeg could not make the movie");
        return;
    }
    std::optional<document::Project> project = movie_project(movie);
    if (!project) {
        state.SkipWithError("the movie could not be probed");
        return;
    }
    RealEditor real;
    real.run([&](EditorCx& cx) {
        vantor_app::editor::add_tab(cx, "Play", std::nullopt,
                                    document::history::History(std::move(*project), true), {});
    });
    real.settle();
    if (!real.shows_picture()) {
        state.SkipWithError("the monitor shows no picture of the movie");
        return;
    }
    for (auto _ : state) {
        std::uint64_t first = 0, last = 0;
        double readout = 0;
        const auto start = std::chrono::steady_clock::now();
        first = real.generation();
        real.run([&](EditorCx& cx) {
            cx.editor.active_document()->playhead = Time{};
            vantor_app::editor::monitor::start_playback(cx, 1.0);
        });
        // The tick stops playback at the sequence's end; the limit only guards a stuck loop.
        while (real.editor().playing() &&
               std::chrono::steady_clock::now() - start < std::chrono::seconds(3 * seconds)) {
            QTest::qWait(5);
            if (!real.editor().playing()) break;
            last = real.generation();
            readout = vantor_app::editor::monitor::shown_frame_rate(
                real.editor().shown_frame_times, true, {rate, 1});
        }
        const double played = std::chrono::duration<double>(std::chrono::steady_clock::now() -
                                                             start).count();
        state.SetIterationTime(played);
        const double presented = double(last - first);
        const double held = double(seconds * rate);
        state.counters["presented"] = presented;
        state.counters["sequence_frames"] = held;
        state.counters["dropped"] = held > presented ? held - presented : 0;
        state.counters["last_second_fps"] = readout;
        real.settle();
    }
}
BENCHMARK(BM_PlayTenSecondsOf1080p)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
