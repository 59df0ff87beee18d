// The editor's timeline in the whole 1440 x 900 editor window: 2,000 clips on eight tracks
// (four video, four audio), 50 markers, 30 transitions and 200 captions, with every thumbnail
// tile in the frame cache and the sound's peaks held, as after the thumbnail and peak tasks, so
// the video clips draw tiles and the audio clips waveforms; the rows are scrolled to show both
// kinds. Each benchmark times one frame (the editor's render, layout, prepaint and paint, then
// the raster into the window's kept canvas) after one change: the playhead one frame on, the
// view scrolled by 40 px, or a zoom step; each reports its share of a 60 Hz frame (16.7 ms).
// The playhead frame also runs at 20,000 clips, whose share should not grow: the rows are kept
// between playhead moves. Beside them, in the same run, bench/ui_layout_bench's stand-in: 2,000
// named clips as plain elements on six tracks, re-rendered and rastered with only its playhead
// moved.
//   timeline_view_bench [--benchmark_...]

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor_window_fixture.hpp"
#include "media/waveform.hpp"
#include "platform/ui/renderer.hpp"
#include "platform/ui/test_window.hpp"
#include "platform/ui/ui.hpp"
#include "project_builder.hpp"
#include "vantor_app/editor/views/timeline/frame.hpp"

namespace {

namespace pui = platform::ui;
using base::Time;
using vantor_app::editor::EditorCx;
using vantor_app::editor::OpenDocument;

constexpr double frame_seconds = 1.0 / 60;
constexpr pui::Size window_size{1440, 900};
// The in-process editor draws on Qt's offscreen platform.
const int offscreen = setenv("QT_QPA_PLATFORM", "offscreen", 0);

// The one media item every clip shows (ProjectBuilder's), its length of source in use, its
// picture size and the tiles' size (a 16:9 picture fitted into the frame cache's box).
constexpr std::uint64_t shot = 100;
constexpr std::int64_t shot_seconds_used = 2;
constexpr std::uint32_t tile_width = 100, tile_height = 56;

// `clips` clips of two seconds with one-second gaps, spread over four video and four audio
// tracks (ids 2 to 9), with markers, transitions at the first cuts and captions.
document::Project busy_project(std::size_t clips) {
    vantor_app::ai::testing::ProjectBuilder builder({30, 1}, 4, 4);
    for (std::size_t k = 0; k < clips; ++k) {
        const std::uint64_t track = 2 + k % 8;
        const std::int64_t slot = std::int64_t(k / 8);
        builder.add(track, 1000 + k, Time{slot * 3}, Time{2}, "clip " + std::to_string(k));
    }
    for (int m = 0; m < 50; ++m) builder.marker(Time{m * 7}, "Marker " + std::to_string(m));
    document::Sequence& sequence = builder.sequence();
    auto& v1 = document::make_mut(document::make_mut(sequence.video_tracks)[0]);
    std::vector<document::Shared<document::Transition>> transitions;
    for (std::int64_t t = 0; t < 30; ++t) {
        document::Transition cross;
        cross.id = 500000 + std::uint64_t(t);
        cross.at = Time{t * 24 + 2};
        cross.duration = Time{1, 2};
        transitions.push_back(document::share(std::move(cross)));
    }
    v1.transitions = document::share_list<document::Transition>(std::move(transitions));
    std::vector<document::Caption> captions;
    for (std::int64_t c = 0; c < 200; ++c)
        captions.push_back({Time{c * 2}, Time{c * 2 + 1}, "Caption line " + std::to_string(c), {}});
    sequence.captions = document::captions_to_shared_list(std::move(captions));
    document::Project project = builder.build();
    auto& item = document::make_mut(document::make_mut(project.timeline.media)[0]);
    item.width = 1920;
    item.height = 1080;
    return project;
}

// A tile whose colours change with its index, so neighbouring tiles differ.
media::FrameCache::Frame tile_frame(std::int64_t index) {
    std::vector<std::uint8_t> bgra(std::size_t(tile_width) * tile_height * 4);
    for (std::uint32_t y = 0; y < tile_height; ++y)
        for (std::uint32_t x = 0; x < tile_width; ++x) {
            std::uint8_t* p = &bgra[(std::size_t(y) * tile_width + x) * 4];
            p[0] = std::uint8_t(40 + (index * 37) % 160);
            p[1] = std::uint8_t(60 + x);
            p[2] = std::uint8_t(80 + 2 * y);
            p[3] = 255;
        }
    return std::make_shared<const media::VideoFrame>(
        *media::VideoFrame::from_bgra8(tile_width, tile_height, std::move(bgra)));
}

// Peaks of 30 s of a swelling tone on two channels.
media::Waveform shot_peaks() {
    std::vector<media::Peak> peaks(30 * 48000 / 256 + 1);
    for (std::size_t k = 0; k < peaks.size(); ++k) {
        const float level = 0.2f + 0.7f * float(std::abs(std::sin(double(k) / 40)));
        peaks[k] = {media::peak_value(-level), media::peak_value(level)};
    }
    return media::waveform_from_peaks({peaks, peaks}, 30 * 48000, {}, 48000);
}

// What the thumbnail and peak tasks would leave: the shot's path (its file counts as found),
// every tile of the source in use at every level in the frame cache, and its peaks.
void cache_pictures_and_peaks(OpenDocument& tab) {
    tab.media_cache->set_sources({{shot, "/shot.mov"}});
    tab.missing_media.clear();
    tab.waveforms[shot] = std::make_shared<const media::Waveform>(shot_peaks());
    for (std::int32_t level = -6; level <= 12; ++level) {
        const base::Time end{shot_seconds_used};
        for (std::int64_t i = 0; vantor_app::editor::timeline::tile_time(i, level) <= end; ++i)
            (void)tab.frame_cache->insert({shot, i, level}, tile_frame(i));
    }
}

// Times each run of frame() (a change, its frame and its raster) and reports their share of a
// 60 Hz frame.
template <class Frame>
void time_frames(benchmark::State& state, Frame&& frame) {
    double shares = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        frame();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        shares += took.count() / frame_seconds;
    }
    state.counters["of_60Hz_frame"] =
        benchmark::Counter(shares, benchmark::Counter::kAvgIterations);
}

struct EditorFrame {
    vantor_app::editor::testing::EditorWindow w;
    pui::SceneRenderer renderer;

    explicit EditorFrame(std::size_t clips) {
        w.window->resize(window_size);
        w.open(busy_project(clips));
        w.window->window().set_dump_enabled(false);
        w.window->settle();
        w.run([](EditorCx& cx) {
            OpenDocument& tab = *cx.editor.active_document();
            cache_pictures_and_peaks(tab);
            // Scrolled down to show video and audio rows both.
            tab.vertical_scroll = 130;
            cx.notify();
        });
        w.window->settle();
        (void)renderer.render(w.window->scene(), window_size, 1, pui::transparent_black());
    }

    // Frames after change(tab) each.
    template <class Change>
    void run(benchmark::State& state, Change change) {
        time_frames(state, [&] {
            w.run([&](EditorCx& cx) {
                change(*cx.editor.active_document());
                cx.notify();
            });
            w.window->draw();
            benchmark::DoNotOptimize(
                renderer.render(w.window->scene(), window_size, 1, pui::transparent_black()));
        });
        state.counters["repainted_px"] = double(renderer.repainted_pixels());
    }
};

void PlayheadFrame(benchmark::State& state) {
    EditorFrame frame(std::size_t(state.range(0)));
    frame.run(state, [](OpenDocument& tab) {
        tab.playhead = tab.playhead + Time{1, 30};
        if (tab.playhead > Time{60}) tab.playhead = Time{};
    });
}
BENCHMARK(PlayheadFrame)
    ->Name("Editor/Playhead")
    ->Arg(2000)
    ->Arg(20000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void ScrollFrame(benchmark::State& state) {
    EditorFrame frame(2000);
    frame.run(state, [](OpenDocument& tab) {
        tab.scroll = tab.scroll + 40 / tab.zoom;
        if (tab.scroll > 600) tab.scroll = 0;
    });
}
BENCHMARK(ScrollFrame)->Name("Editor/Scroll")->UseManualTime()->Unit(benchmark::kMillisecond);

void ZoomFrame(benchmark::State& state) {
    EditorFrame frame(2000);
    bool in = true;
    frame.run(state, [&](OpenDocument& tab) {
        tab.zoom = in ? tab.zoom * 1.25 : tab.zoom / 1.25;
        in = !in;
    });
}
BENCHMARK(ZoomFrame)->Name("Editor/Zoom")->UseManualTime()->Unit(benchmark::kMillisecond);

// The stand-in: six tracks of named clips as plain elements, only the playhead moving.
struct StandIn {
    float playhead = 100;
    pui::AnyElement render(pui::Window&, pui::Context<StandIn>&) {
        pui::Div tracks = pui::div().flex_col().flex_1();
        for (std::size_t t = 0; t < 6; ++t) {
            pui::Div track = pui::div().relative_position().h(pui::px(40)).flex_shrink_0();
            for (std::size_t k = t; k < 2000; k += 6)
                track = std::move(track).child(pui::div()
                                                   .absolute()
                                                   .left(pui::px(float(k / 6) * 60))
                                                   .top(pui::px(2))
                                                   .bottom(pui::px(2))
                                                   .w(pui::px(56))
                                                   .bg(pui::rgb(0x3b6ea5))
                                                   .child("clip " + std::to_string(k) + ".mov"));
            tracks = std::move(tracks).child(std::move(track));
        }
        return pui::div()
            .size_full()
            .relative_position()
            .child(std::move(tracks))
            .child(pui::div()
                       .absolute()
                       .left(pui::px(playhead))
                       .top(pui::px(0))
                       .w(pui::px(1))
                       .h_full()
                       .bg(pui::rgb(0xff0000)))
            .into_element();
    }
};

void StandInPlayheadFrame(benchmark::State& state) {
    pui::TestApp app;
    pui::Entity<StandIn> view;
    pui::WindowOptions options;
    options.size = window_size;
    pui::TestWindow window =
        pui::open_test_window<StandIn>(app, options, [&](pui::Window&, pui::App& a) {
            view = a.new_entity<StandIn>([](pui::Context<StandIn>&) { return StandIn{}; });
            return view;
        });
    window.window().set_dump_enabled(false);
    window.draw();
    pui::SceneRenderer renderer;
    (void)renderer.render(window.scene(), window_size, 1, pui::transparent_black());
    time_frames(state, [&] {
        app.app().update(view, [](StandIn& v, pui::Context<StandIn>& cx) {
            v.playhead = v.playhead > 1200 ? 100 : v.playhead + 3;
            cx.notify();
        });
        window.draw();
        benchmark::DoNotOptimize(
            renderer.render(window.scene(), window_size, 1, pui::transparent_black()));
    });
}
BENCHMARK(StandInPlayheadFrame)
    ->Name("StandIn/Playhead")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
