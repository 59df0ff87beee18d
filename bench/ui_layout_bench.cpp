// The UI framework's layout and frames on an editor-shaped window of 1440×900: a title bar, tabs,
// a media bin, the monitor, an inspector of 30 rows and a timeline of six tracks holding 200 or
// 2,000 clips, each with its name. "Layout" is the layout pass alone (nodes added, then
// computed, as every frame does); "Frame/Draw" a whole frame (render, layout, prepaint, paint
// into the scene); "Frame/Raster" a frame plus its drawing into pixels with QPainter, which is
// the full re-render the editor's budget of 12 ms covers. The raster goes into a fresh image
// each time, so it also counts the allocation that the live window's backing store saves.
// "Raster/Playhead" and "Raster/Full" time the rasterising alone of a frame in which the
// playhead moved into the window's kept canvas: drawing only what changed, and drawing it all
// again; each with its share of a 60 Hz frame.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "platform/ui/test_window.hpp"
#include "platform/ui/ui.hpp"

namespace {

using namespace platform::ui;

// Headless Qt for text shaping, unless the environment names a platform.
const bool offscreen = [] { return setenv("QT_QPA_PLATFORM", "offscreen", 0) == 0; }();

constexpr Size kWindow{1440, 900};
constexpr std::size_t kTracks = 6;

AnyElement clip(std::size_t k) {
    const float left = static_cast<float>(k / kTracks) * 60;
    return div()
        .id(ElementId("clip", static_cast<std::int64_t>(k)))
        .absolute().left(px(left)).top(px(2)).w(px(56)).bottom(px(2))
        .rounded(4).bg(hsla(0.6f, 0.5f, 0.5f, 1)).px(4).truncate()
        .child("clip " + std::to_string(k) + ".mov");
}

AnyElement timeline(std::size_t clips, float playhead) {
    std::vector<std::vector<AnyElement>> tracks(kTracks);
    for (std::size_t k = 0; k < clips; ++k) tracks[k % kTracks].push_back(clip(k));
    Div area = div().id("timeline").relative_position().flex_1().min_h(px(0)).flex_col().overflow_hidden();
    for (std::size_t t = 0; t < kTracks; ++t) {
        area = std::move(area).child(div().id(ElementId("track", static_cast<std::int64_t>(t)))
                                         .relative_position().h(px(40)).flex_shrink_0().border_b(1)
                                         .children(std::move(tracks[t])));
    }
    return std::move(area).child(
        div().id("playhead").absolute().left(px(playhead)).top(px(0)).w(px(1)).h_full().bg(hsla(0, 0.9f, 0.5f, 1)));
}

AnyElement inspector() {
    Div column = div().id("inspector").w(px(320)).flex_shrink_0().flex_col().gap(4).p(8);
    for (int row = 0; row < 30; ++row) {
        column = std::move(column).child(div().flex_row().justify_between().items_center().h(px(24))
                                             .child("Parameter " + std::to_string(row))
                                             .child(div().w(px(80)).truncate().child(std::to_string(row * 1.5))));
    }
    return column;
}

AnyElement bin() {
    Div column = div().id("bin").w(px(280)).flex_shrink_0().flex_col().overflow_y_scroll();
    for (int row = 0; row < 40; ++row) {
        column = std::move(column).child(div().h(px(24)).flex_shrink_0().px(8).truncate().child(
            "A media file with a long name " + std::to_string(row) + ".mov"));
    }
    return column;
}

AnyElement editor(std::size_t clips, float playhead) {
    return div().id("editor").flex_col().size_full().text_size(12).line_height(16)
        .child(div().id("title").h(px(48)).flex_shrink_0().flex_row().items_center().pl(86).gap(4)
                   .child("Untitled project")
                   .child(div().flex_1())
                   .child(div().size(px(24)).rounded(4)).child(div().size(px(24)).rounded(4)))
        .child(div().id("tabs").h(px(36)).flex_shrink_0().flex_row().gap(2)
                   .child("Edit").child("Colour").child("Sound"))
        .child(div().id("upper").flex_row().flex_grow(3).flex_basis(px(0)).min_h(px(300))
                   .child(bin())
                   .child(div().id("monitor").flex_1().min_w(px(0)).flex().items_center().justify_center()
                              .child(div().w_full().aspect_ratio(16.f / 9).bg(black())))
                   .child(inspector()))
        .child(div().id("lower").flex_col().flex_grow(2).flex_basis(px(0)).min_h(px(220)).max_h(px(560))
                   .child(div().id("tools").h(px(44)).flex_shrink_0())
                   .child(timeline(clips, playhead)));
}

struct EditorView {
    std::size_t clips;
    float playhead = 100;
    AnyElement render(Window&, Context<EditorView>&) { return editor(clips, playhead); }
};

TestWindow open_editor(TestApp& app, std::size_t clips, Entity<EditorView>* view = nullptr) {
    WindowOptions options;
    options.size = kWindow;
    TestWindow window = open_test_window<EditorView>(app, options, [clips, view](Window&, App& a) {
        auto made = a.new_entity<EditorView>([clips](Context<EditorView>&) { return EditorView{clips}; });
        if (view) *view = made;
        return made;
    });
    window.window().set_dump_enabled(false);
    window.draw();
    return window;
}

// The layout pass on nodes shaped like the editor's, leaves measured at a fixed size.
void Layout(benchmark::State& state) {
    const auto clips = static_cast<std::size_t>(state.range(0));
    std::deque<Style> styles;
    auto style = [&](auto&& set) -> const Style& {
        Style& s = styles.emplace_back();
        set(s);
        return s;
    };
    const Style& leaf = style([](Style&) {});
    const Style& column = style([](Style& s) { s.display = Display::Flex, s.direction = FlexDirection::Column; });
    const Style& track = style([](Style& s) { s.height = px(40), s.shrink = 0; });
    std::vector<Style> clip_styles(clips);
    for (std::size_t k = 0; k < clips; ++k) {
        Style& s = clip_styles[k];
        s.position = Position::Absolute;
        s.inset.left = px(static_cast<float>(k / kTracks) * 60);
        s.inset.top = px(2), s.inset.bottom = px(2);
        s.width = px(56);
    }
    const Style& row = style([](Style& s) {
        s.display = Display::Flex, s.justify = Justify::SpaceBetween, s.height = px(24);
    });
    LayoutEngine engine;
    for (auto _ : state) {
        engine.clear();
        auto text = [&] {
            return engine.add_leaf(leaf, [](KnownSize known, AvailableSpace, AvailableSpace) {
                return Size{known.width.value_or(90), known.height.value_or(16)};
            });
        };
        std::vector<LayoutId> rows;
        for (int r = 0; r < 30; ++r) rows.push_back(engine.add_node(row, {text(), text()}));
        const LayoutId panel = engine.add_node(column, std::move(rows));
        std::vector<LayoutId> tracks;
        for (std::size_t t = 0; t < kTracks; ++t) {
            std::vector<LayoutId> children;
            for (std::size_t k = t; k < clips; k += kTracks) children.push_back(engine.add_node(clip_styles[k], {text()}));
            tracks.push_back(engine.add_node(track, std::move(children)));
        }
        const LayoutId root = engine.add_node(column, {panel, engine.add_node(column, std::move(tracks))});
        engine.compute(root, kWindow);
        benchmark::DoNotOptimize(engine.bounds(root));
    }
    state.counters["nodes"] = static_cast<double>(engine.node_count());
}
BENCHMARK(Layout)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

void FrameDraw(benchmark::State& state) {
    TestApp app;
    TestWindow window = open_editor(app, static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) window.draw();
    state.counters["primitives"] = static_cast<double>(window.scene().primitives().size());
}
BENCHMARK(FrameDraw)->Name("Frame/Draw")->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

void FrameRaster(benchmark::State& state) {
    TestApp app;
    TestWindow window = open_editor(app, static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        window.draw();
        benchmark::DoNotOptimize(window.render(1));
    }
}
BENCHMARK(FrameRaster)->Name("Frame/Raster")->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

// The rasterising alone, timed by hand around it, and its share of a 60 Hz frame (16.7 ms).
template <class Raster>
void time_raster(benchmark::State& state, TestApp& app, TestWindow& window, Entity<EditorView> view,
                 Raster&& raster) {
    double fraction_sum = 0;
    for (auto _ : state) {
        app.app().update(view, [](EditorView& v, Context<EditorView>& cx) {
            v.playhead = v.playhead > 1200 ? 100 : v.playhead + 3;
            cx.notify();
        });
        window.draw();
        const auto start = std::chrono::steady_clock::now();
        raster();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        fraction_sum += took.count() / (1.0 / 60);
    }
    state.counters["of_60Hz_frame"] = benchmark::Counter(fraction_sum, benchmark::Counter::kAvgIterations);
}

// A frame in which only the playhead moved, drawn into the window's kept canvas.
void RasterPlayhead(benchmark::State& state) {
    TestApp app;
    Entity<EditorView> view;
    TestWindow window = open_editor(app, static_cast<std::size_t>(state.range(0)), &view);
    SceneRenderer renderer;
    (void)renderer.render(window.scene(), kWindow, 1, transparent_black());
    time_raster(state, app, window, view, [&] {
        benchmark::DoNotOptimize(renderer.render(window.scene(), kWindow, 1, transparent_black()));
    });
    state.counters["repainted_px"] = static_cast<double>(renderer.repainted_pixels());
}
BENCHMARK(RasterPlayhead)->Name("Raster/Playhead")->Arg(200)->Arg(2000)->UseManualTime()->Unit(benchmark::kMillisecond);

// The whole window drawn again into the kept canvas.
void RasterFull(benchmark::State& state) {
    TestApp app;
    Entity<EditorView> view;
    TestWindow window = open_editor(app, static_cast<std::size_t>(state.range(0)), &view);
    SceneRenderer renderer;
    time_raster(state, app, window, view, [&] {
        renderer.invalidate();
        benchmark::DoNotOptimize(renderer.render(window.scene(), kWindow, 1, transparent_black()));
    });
}
BENCHMARK(RasterFull)->Name("Raster/Full")->Arg(200)->Arg(2000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
