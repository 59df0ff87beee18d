// The editor window's frame with its busiest panels, as a share of a 60 Hz frame (16.7 ms):
// the media panel listing 1,000 items (scrolled a row further each frame), and the Captions
// workspace with a 10,000-word transcript while playing (the spoken word moving on each frame,
// its row kept in view).
//   panels_bench [--benchmark_...]

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "document/transcript.hpp"
#include "editor_frames.hpp"
#include "editor_window_fixture.hpp"
#include "project_builder.hpp"
#include "vantor_app/editor/monitor/playback.hpp"
#include "vantor_app/editor/panels/left_panel_model.hpp"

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

}  // namespace

BENCHMARK_MAIN();
