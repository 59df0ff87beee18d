// The steps a 200,000-clip project goes through when it is opened, checked, saved and compared:
// reading the parsed document, the project check (whole, and of one edit against the checked
// project), writing the document value, and equality of two separately read copies.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "base/json_parse.hpp"
#include "base/json_write.hpp"
#include "document/project.hpp"
#include "document/project_check.hpp"
#include "document/project_json.hpp"
#include "sample_project.hpp"

namespace {

constexpr std::size_t clip_count = 200000;

// Media clips spread over the four default tracks, each with a keyframed opacity.
document::Project build_project() {
    document::Project p = bench::project_with_media("clip.mov");
    const std::uint64_t media = p.timeline.next_id;
    document::Sequence& s = document::make_mut(document::make_mut(p.timeline.sequences)[0]);
    for (std::size_t t = 0; t < 4; ++t) {
        auto& list = t < 2 ? document::make_mut(s.video_tracks) : document::make_mut(s.audio_tracks);
        std::vector<document::Shared<document::Clip>> clips;
        clips.reserve(clip_count / 4);
        for (std::size_t i = 0; i < clip_count / 4; ++i) {
            const std::uint64_t id = ++p.timeline.next_id;
            clips.push_back(bench::sample_clip(id, media, base::Time{int64_t(i) * 3, 1},
                                               "Clip " + std::to_string(id)));
        }
        document::make_mut(list[t % 2]).clips = document::ClipList(std::move(clips));
    }
    return p;
}

const document::Project& project() {
    static const document::Project p = build_project();
    return p;
}

const base::JsonValue& document() {
    static const base::JsonValue d = *document::write_project_value(project());
    return d;
}

void BM_ReadProject(benchmark::State& state) {
    const base::JsonValue& d = document();
    for (auto _ : state) benchmark::DoNotOptimize(document::read_project(d));
    state.SetItemsProcessed(int64_t(state.iterations() * clip_count));
}

void BM_ValidateProject(benchmark::State& state) {
    const document::Project& p = project();
    for (auto _ : state) benchmark::DoNotOptimize(document::validate_project(p));
    state.SetItemsProcessed(int64_t(state.iterations() * clip_count));
}

// The check a commit makes after one clip in the middle of a track of a checked project changed.
void BM_ValidateProjectChange(benchmark::State& state) {
    document::Project edited = document::clone_project(project());
    document::Sequence& s = document::make_mut(document::make_mut(edited.timeline.sequences)[0]);
    document::Track& t = document::make_mut(document::make_mut(s.video_tracks)[0]);
    t.clips.edit_body(clip_count / 8).name = "changed";
    for (auto _ : state) benchmark::DoNotOptimize(document::validate_project_change(edited, project()));
}

void BM_WriteProjectValue(benchmark::State& state) {
    const document::Project& p = project();
    for (auto _ : state) benchmark::DoNotOptimize(document::write_project_value(p));
    state.SetItemsProcessed(int64_t(state.iterations() * clip_count));
}

// Two copies that share nothing, so every clip is compared field by field.
void BM_ProjectEqDeep(benchmark::State& state) {
    const document::Project other = *document::read_project(document());
    for (auto _ : state) benchmark::DoNotOptimize(project() == other);
    state.SetItemsProcessed(int64_t(state.iterations() * clip_count));
}

// The comparison an undo commit makes after editing one clip of a copy.
void BM_ProjectEqAfterOneEdit(benchmark::State& state) {
    document::Project edited = document::clone_project(project());
    document::Sequence& s = document::make_mut(document::make_mut(edited.timeline.sequences)[0]);
    document::Track& t = document::make_mut(document::make_mut(s.video_tracks)[0]);
    t.clips.edit_body(100).name = "changed";
    for (auto _ : state) benchmark::DoNotOptimize(project() == edited);
}

void BM_ParseDocumentText(benchmark::State& state) {
    const std::string text = base::write_json(document());
    for (auto _ : state) benchmark::DoNotOptimize(base::parse_json_value(text));
    state.SetBytesProcessed(int64_t(state.iterations() * text.size()));
}

void BM_WriteDocumentText(benchmark::State& state) {
    const base::JsonValue& d = document();
    for (auto _ : state) benchmark::DoNotOptimize(base::write_json(d));
}

BENCHMARK(BM_ReadProject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ValidateProject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ValidateProjectChange)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteProjectValue)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectEqDeep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectEqAfterOneEdit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseDocumentText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteDocumentText)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
