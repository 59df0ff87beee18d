// The steps a project goes through when it is opened, checked, saved and compared, at each clip
// count of --clips (by default 1,000, 20,000 and 200,000): reading the parsed document, the
// project check (whole, and of one edit against the checked project), writing the document
// value, and equality of two separately read copies.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "base/json_parse.hpp"
#include "base/json_write.hpp"
#include "clip_counts.hpp"
#include "document/project.hpp"
#include "document/project_check.hpp"
#include "document/project_json.hpp"
#include "sample_project.hpp"

namespace {

// Media clips spread over the four default tracks, each with a keyframed opacity.
document::Project build_project(std::size_t clip_count) {
    document::Project p = bench::project_with_media("clip.mov");
    const std::uint64_t media = p.timeline.next_id;
    document::Sequence& s = document::make_mut(document::make_mut(p.timeline.sequences)[0]);
    for (std::size_t t = 0; t < 4; ++t) {
        auto& list =
            t < 2 ? document::make_mut(s.video_tracks) : document::make_mut(s.audio_tracks);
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

// The project and its document value of each clip count, built once.
struct Sample {
    document::Project project;
    base::JsonValue document;
};

const Sample& sample(const benchmark::State& state) {
    static std::map<std::size_t, Sample> made;
    const auto clips = std::size_t(state.range(0));
    auto it = made.find(clips);
    if (it == made.end()) {
        document::Project p = build_project(clips);
        base::JsonValue d = *document::write_project_value(p);
        it = made.emplace(clips, Sample{std::move(p), std::move(d)}).first;
    }
    return it->second;
}

void BM_ReadProject(benchmark::State& state) {
    const base::JsonValue& d = sample(state).document;
    for (auto _ : state) benchmark::DoNotOptimize(document::read_project(d));
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

void BM_ValidateProject(benchmark::State& state) {
    const document::Project& p = sample(state).project;
    for (auto _ : state) benchmark::DoNotOptimize(document::validate_project(p));
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

// The check a commit makes after one clip in the middle of a track of a checked project changed.
void BM_ValidateProjectChange(benchmark::State& state) {
    const document::Project& project = sample(state).project;
    document::Project edited = document::clone_project(project);
    document::Sequence& s = document::make_mut(document::make_mut(edited.timeline.sequences)[0]);
    document::Track& t = document::make_mut(document::make_mut(s.video_tracks)[0]);
    t.clips.edit_body(std::size_t(state.range(0)) / 8).name = "changed";
    for (auto _ : state)
        benchmark::DoNotOptimize(document::validate_project_change(edited, project));
}

void BM_WriteProjectValue(benchmark::State& state) {
    const document::Project& p = sample(state).project;
    for (auto _ : state) benchmark::DoNotOptimize(document::write_project_value(p));
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

// Two copies that share nothing, so every clip is compared field by field.
void BM_ProjectEqDeep(benchmark::State& state) {
    const Sample& made = sample(state);
    const document::Project other = *document::read_project(made.document);
    for (auto _ : state) benchmark::DoNotOptimize(made.project == other);
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

// The comparison an undo commit makes after editing one clip of a copy.
void BM_ProjectEqAfterOneEdit(benchmark::State& state) {
    const document::Project& project = sample(state).project;
    document::Project edited = document::clone_project(project);
    document::Sequence& s = document::make_mut(document::make_mut(edited.timeline.sequences)[0]);
    document::Track& t = document::make_mut(document::make_mut(s.video_tracks)[0]);
    t.clips.edit_body(100).name = "changed";
    for (auto _ : state) benchmark::DoNotOptimize(project == edited);
}

void BM_ParseDocumentText(benchmark::State& state) {
    const std::string text = base::write_json(sample(state).document);
    for (auto _ : state) benchmark::DoNotOptimize(base::parse_json_value(text));
    state.SetBytesProcessed(int64_t(state.iterations() * text.size()));
}

void BM_WriteDocumentText(benchmark::State& state) {
    const base::JsonValue& d = sample(state).document;
    for (auto _ : state) benchmark::DoNotOptimize(base::write_json(d));
}

}  // namespace

int main(int argc, char** argv) {
    using benchmark::kMicrosecond, benchmark::kMillisecond;
    const std::vector<int64_t> counts = bench::clip_counts(argc, argv, {1000, 20000, 200000});
    bench::register_per_count("BM_ReadProject", BM_ReadProject, counts, kMillisecond);
    bench::register_per_count("BM_ValidateProject", BM_ValidateProject, counts, kMillisecond);
    bench::register_per_count("BM_ValidateProjectChange", BM_ValidateProjectChange, counts,
                              kMicrosecond);
    bench::register_per_count("BM_WriteProjectValue", BM_WriteProjectValue, counts, kMillisecond);
    bench::register_per_count("BM_ProjectEqDeep", BM_ProjectEqDeep, counts, kMillisecond);
    bench::register_per_count("BM_ProjectEqAfterOneEdit", BM_ProjectEqAfterOneEdit, counts,
                              kMicrosecond);
    bench::register_per_count("BM_ParseDocumentText", BM_ParseDocumentText, counts, kMillisecond);
    bench::register_per_count("BM_WriteDocumentText", BM_WriteDocumentText, counts, kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
