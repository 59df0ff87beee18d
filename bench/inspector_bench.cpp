// The editor window's frame with the right-hand column's heaviest pages, as a share of a 60 Hz
// frame (16.7 ms): the Colour workspace in the advanced mode (every colour section and nine
// look tiles) with the playhead moving each frame, the Audio workspace's mixer of 64 tracks
// with their meters (beside the Edit workspace of the same tracks), and the first frame after
// a 3840 x 2160 picture arrives for the clip, which makes the nine look previews.
//   inspector_bench [--benchmark_...]

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "editor_frames.hpp"
#include "editor_window_fixture.hpp"
#include "project_builder.hpp"
#include "raster/picture.hpp"
#include "ui/theme/advanced_mode.hpp"
#include "vantor_app/editor/state/media/look_previews.hpp"
#include "vantor_app/editor/views/panels/colour_look.hpp"

namespace {

using namespace vantor_app::editor;
namespace doc = document;
using vantor_app::editor::testing::EditorWindow;


// A sky-over-grass picture of the size, as a decoded frame would be.
std::shared_ptr<const raster::Picture> landscape(std::uint64_t w, std::uint64_t h) {
    std::vector<float> samples(w * h * 4);
    for (std::uint64_t y = 0; y < h; ++y)
        for (std::uint64_t x = 0; x < w; ++x) {
            float* p = &samples[(y * w + x) * 4];
            const bool sky = y < h / 2;
            p[0] = (sky ? 0.25f : 0.12f) + 0.2f * float(x) / float(w);
            p[1] = sky ? 0.45f : 0.35f;
            p[2] = sky ? 0.8f : 0.08f;
            p[3] = 1;
        }
    return std::make_shared<const raster::Picture>(
        *raster::Picture::from_rgba_f32(std::move(samples), w, h, 4));
}

// A video clip with a basic colour effect, a look, a curve and a colour file, selected.
doc::Project colour_project() {
    vantor_app::ai::testing::ProjectBuilder b;
    doc::ClipBody& clip = b.clip(2, 7, {0, 1}, {60, 1}, "Harbour");
    doc::ParamMap basic;
    basic["exposure"] = doc::Param::number(0.35);
    doc::ParamMap look;
    look["look"] = doc::Param::number(3);
    look["amount"] = doc::Param::number(80);
    doc::make_mut(clip.effects) = {{11, "color.basic", true, basic},
                                   {12, "color.look", true, look},
                                   {13, "color.curves", true, {}}};
    return b.build();
}

// One clip per track on 64 sound tracks.
doc::Project mixer_project() {
    vantor_app::ai::testing::ProjectBuilder b({30, 1}, 1, 64);
    for (std::uint64_t t = 0; t < 64; ++t) b.add(3 + t, 1000 + t, {0, 1}, {60, 1});
    return b.build();
}

void open_in(EditorWindow& w, doc::Project project, EditorWorkspace workspace) {
    ui::set_advanced_mode(true, w.app());
    // The tests' element-tree dump is no part of the real window's frame.
    w.window->window().set_dump_enabled(false);
    w.open(std::move(project));
    w.run([&](EditorCx& cx) {
        cx.editor.workspace = workspace;
        cx.editor.active_document()->edits.selection.clips = {7};
    });
    w.window->settle();
}

// Each iteration: the step, then the frame it asks for; the mean as a share of 16.7 ms.
void BM_ColourWorkspaceAdvanced(benchmark::State& state) {
    EditorWindow w;
    open_in(w, colour_project(), EditorWorkspace::Colour);
    w.run([](EditorCx& cx) {
        store_media_picture(*cx.editor.active_document(), 100, landscape(192, 108));
    });
    std::int64_t frame = 0;
    bench::editor_frames(state, w, [&](EditorCx& cx) {
        cx.editor.active_document()->playhead = base::Time(frame, 30);
        frame = (frame + 1) % 1800;
    });
}
BENCHMARK(BM_ColourWorkspaceAdvanced)->Unit(benchmark::kMillisecond);

void BM_MixerOfSixtyFourTracks(benchmark::State& state) {
    EditorWindow w;
    open_in(w, mixer_project(), EditorWorkspace::Audio);
    bench::editor_frames(state, w, [](EditorCx&) {});
}
BENCHMARK(BM_MixerOfSixtyFourTracks)->Unit(benchmark::kMillisecond);

// The same window in the Edit workspace: what the mixer adds is the difference.
void BM_EditWorkspaceOfSixtyFourTracks(benchmark::State& state) {
    EditorWindow w;
    open_in(w, mixer_project(), EditorWorkspace::Edit);
    bench::editor_frames(state, w, [](EditorCx&) {});
}
BENCHMARK(BM_EditWorkspaceOfSixtyFourTracks)->Unit(benchmark::kMillisecond);

// Each frame follows a new 4K picture of the clip's media, so the nine previews are made again.
void BM_FirstLookPreviewsOfA4KPicture(benchmark::State& state) {
    EditorWindow w;
    open_in(w, colour_project(), EditorWorkspace::Colour);
    const std::shared_ptr<const raster::Picture> picture = landscape(3840, 2160);
    bench::editor_frames(state, w, [&](EditorCx& cx) {
        store_media_picture(*cx.editor.active_document(), 100, picture);
    });
}
BENCHMARK(BM_FirstLookPreviewsOfA4KPicture)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
