// The editor window's frame with its busiest panels, as a share of a 60 Hz frame (16.7 ms):
// the media panel listing 1,000 items (scrolled a row further each frame), the Captions
// workspace with a 10,000-word transcript while playing (the spoken word moving on each frame,
// its row kept in view), and the effects browser of all 39 rows with their previews filed.
// Beside them, the browser's preview job from its request until the previews are filed, over
// the same 39 previews drawn by `compositor::effect_thumbnail` calls in a row ("x_calls", the
// floor being 1) and over one `compositor::effect_thumbnails` call, the job's own work with
// the conversion to 8-bit pixels ("x_batch": what the job adds), paired in each iteration.
// And the Captions workspace with 10,000 cues and the History tab with 10,000 steps, each beside
// the Edit workspace's frame on the same project ("x_edit", the Edit frame drawn first for
// 60 frames) and as a share of a 120 Hz frame (8.3 ms, "frame_120").
//   panels_bench [--benchmark_...]

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "compositor/effect_thumbnails.hpp"
#include "document/effect_catalog.hpp"
#include "document/transcript.hpp"
#include "editor_frames.hpp"
#include "editor_window_fixture.hpp"
#include "project_builder.hpp"
#include "ui/theme/advanced_mode.hpp"
#include "vantor_app/editor/results/effect_previews.hpp"
#include "vantor_app/editor/state/monitor/playback.hpp"
#include "vantor_app/editor/views/panels/left_panel_model.hpp"

namespace {

using namespace vantor_app::editor;
namespace doc = document;


doc::Project media_project(std::size_t count) {
    vantor_app::ai::testing::ProjectBuilder b;
    doc::Project project = b.build();
    std::vector<doc::Shared<doc::MediaItem>> items;
    for (std::size_t i = 0; i < count; ++i) {
        doc::MediaItem item;
        item.id = 200 + i;
        item.name = "Shot " + std::to_string(i) + ".mov";
        item.kind = doc::MediaKind::Video;
        item.duration = base::Time(std::int64_t(5 + i % 300));
        items.push_back(doc::share(std::move(item)));
    }
    project.timeline.media = doc::share_list<doc::MediaItem>(std::move(items));
    return project;
}

doc::Project spoken_project(std::size_t words) {
    vantor_app::ai::testing::ProjectBuilder b;
    doc::Transcript transcript;
    for (std::size_t i = 0; i < words; ++i)
        transcript.words.push_back({0.3 * double(i), 0.3 * double(i) + 0.25,
                                    i % 7 == 0 ? "because" : "word"});
    doc::write_transcript(transcript, b.sequence());
    return b.build();
}

void BM_MediaPanelOfAThousandItems(benchmark::State& state) {
    vantor_app::editor::testing::EditorWindow w;
    w.open(media_project(1000));
    w.run([](EditorCx& cx) { cx.editor.left_panel_tab = panels::left_tab_media; });
    float offset = 0;
    bench::editor_frames(state, w, [&](EditorCx& cx) {
        OpenDocument& tab = *cx.editor.active_document();
        if (tab.media_list) tab.media_list->set_scroll_offset(offset);
        offset = offset > 20000 ? 0 : offset + 90;
    });
}
BENCHMARK(BM_MediaPanelOfAThousandItems)->Unit(benchmark::kMillisecond);

void BM_CaptionsPanelOfTenThousandWordsWhilePlaying(benchmark::State& state) {
    vantor_app::editor::testing::EditorWindow w;
    // No sound device: playback runs device-less.
    monitor::PlaybackSoundServices services;
    services.open_output = []() -> std::expected<audio::AudioOutput, base::AudioError> {
        return std::unexpected(
            base::AudioError::with_detail(base::AudioErrorKind::Device, "none in benchmarks"));
    };
    w.app().set_global(std::move(services));
    w.open(spoken_project(10000));
    w.run([](EditorCx& cx) {
        cx.editor.workspace = EditorWorkspace::Captions;
        cx.editor.playback.start_instant = cx.cx.now();
    });
    std::int64_t frame = 0;
    bench::editor_frames(state, w, [&](EditorCx& cx) {
        // Two words a frame, so the row in view moves every six frames.
        cx.editor.active_document()->playhead = base::Time(frame * 6, 10);
        frame = (frame + 1) % 4900;
    });
}
BENCHMARK(BM_CaptionsPanelOfTenThousandWordsWhilePlaying)->Unit(benchmark::kMillisecond);

doc::Project captioned_project(std::int64_t cues) {
    vantor_app::ai::testing::ProjectBuilder b;
    std::vector<doc::Caption> captions;
    for (std::int64_t i = 0; i < cues; ++i)
        captions.push_back({base::Time(i * 2), base::Time(i * 2 + 1),
                            "Cue number " + std::to_string(i) + " of the talk", std::nullopt});
    b.sequence().captions = doc::captions_to_shared_list(std::move(captions));
    return b.build();
}

// The mean seconds of `frames` frames of the editor as `show` leaves it, each asked for anew.
template <class Show>
double mean_frame(vantor_app::editor::testing::EditorWindow& w, int frames, Show show) {
    w.run([&](EditorCx& cx) { show(cx); });
    w.window->settle();
    std::chrono::duration<double> spent{};
    for (int i = 0; i < frames; ++i) {
        w.test.advance_clock(std::chrono::milliseconds(8));
        const auto start = std::chrono::steady_clock::now();
        w.run([](EditorCx& cx) { cx.notify(); });
        w.window->settle();
        spent += std::chrono::steady_clock::now() - start;
    }
    return spent.count() / frames;
}

// The frames of the panel that `show` opens, after 60 of the Edit workspace with its Media tab.
template <class Show>
void frames_beside_edit(benchmark::State& state, vantor_app::editor::testing::EditorWindow& w,
                        Show show) {
    const double edit = mean_frame(w, 60, [](EditorCx& cx) {
        cx.editor.workspace = EditorWorkspace::Edit;
        cx.editor.left_panel_tab = panels::left_tab_media;
    });
    double spent = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        spent += mean_frame(w, 1, show);
        ++frames;
    }
    const double panel = spent / double(frames);
    state.counters["x_edit"] = panel / edit;
    state.counters["frame_120"] = panel * 120;
    state.counters["edit_ms"] = edit * 1000;
}

void BM_CaptionsWorkspaceOfTenThousandCuesBesideEdit(benchmark::State& state) {
    vantor_app::editor::testing::EditorWindow w;
    w.open(captioned_project(10000));
    frames_beside_edit(state, w,
                       [](EditorCx& cx) { cx.editor.workspace = EditorWorkspace::Captions; });
}
BENCHMARK(BM_CaptionsWorkspaceOfTenThousandCuesBesideEdit)->Unit(benchmark::kMillisecond);

void BM_HistoryOfTenThousandStepsBesideEdit(benchmark::State& state) {
    vantor_app::editor::testing::EditorWindow w;
    ui::set_advanced_mode(true, w.app());
    w.open(captioned_project(0));
    w.run([](EditorCx& cx) {
        OpenDocument& tab = *cx.editor.active_document();
        const doc::Project project = tab.project();
        for (int i = 0; i < 9999; ++i)
            tab.edits.history.push_step(ui::AppText::step_add_clip, project, {}, {});
    });
    frames_beside_edit(state, w,
                       [](EditorCx& cx) { cx.editor.left_panel_tab = panels::left_tab_history; });
}
BENCHMARK(BM_HistoryOfTenThousandStepsBesideEdit)->Unit(benchmark::kMillisecond);

// The advanced mode's browser (every row) with its previews filed; each frame draws it again.
void BM_EffectsBrowserWithPreviews(benchmark::State& state) {
    vantor_app::editor::testing::EditorWindow w;
    ui::set_advanced_mode(true, w.app());
    w.open(media_project(0));
    w.run([](EditorCx& cx) { cx.editor.left_panel_tab = panels::left_tab_effects; });
    w.window->settle();
    w.test.run_until_parked();
    w.window->settle();
    if (w.editor().effect_previews.size() != doc::EffectDef::listed().size()) {
        state.SkipWithError("the previews were not filed");
        return;
    }
    bench::editor_frames(state, w, [](EditorCx&) {});
}
BENCHMARK(BM_EffectsBrowserWithPreviews)->Unit(benchmark::kMillisecond);

void BM_PreviewJobBesideThumbnailCalls(benchmark::State& state) {
    vantor_app::editor::testing::EditorWindow w;
    w.open(media_project(0));
    w.window->settle();
    std::vector<std::string> ids;
    for (const doc::EffectDef& row : doc::EffectDef::listed()) ids.emplace_back(row.id);
    std::chrono::duration<double> job{}, calls{}, batch{};
    std::size_t filed = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        w.run([](EditorCx& cx) {
            cx.editor.effect_previews.clear();
            cx.editor.effect_previews_requested = false;
            request_effect_previews(cx);
        });
        w.test.run_until_parked();
        job += std::chrono::steady_clock::now() - start;
        filed = w.editor().effect_previews.size();
        start = std::chrono::steady_clock::now();
        for (const std::string& id : ids)
            benchmark::DoNotOptimize(compositor::effect_thumbnail(id));
        calls += std::chrono::steady_clock::now() - start;
        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(compositor::effect_thumbnails(ids));
        batch += std::chrono::steady_clock::now() - start;
    }
    if (filed != ids.size()) state.SkipWithError("the job did not file every preview");
    state.counters["x_calls"] = job.count() / calls.count();
    state.counters["x_batch"] = job.count() / batch.count();
    state.counters["job_ms"] = job.count() * 1000 / double(state.iterations());
}
BENCHMARK(BM_PreviewJobBesideThumbnailCalls)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
